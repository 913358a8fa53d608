#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>

class QImage;

namespace platform {

// Writes a PNG row by row: 8 bits per component RGBA with straight alpha, marked sRGB.
// Tuned for overlays: runs of identical rows (transparent areas, the inside of vertical lines)
// are compressed once per run length and repeated, the remaining rows are filtered per row and
// run-length compressed. The bytes depend only on the pixels, not on how many rows are handed
// in at a time, so a picture painted in bands encodes exactly as the whole bitmap does. Memory
// is a few rows plus the encoded bytes.
class PNGWriter {
public:
    // How the pixels of a source row are laid out in memory.
    enum class Layout {
        argbPremultiplied, // 32-bit words 0xAARRGGBB in the machine's byte order
        rgbaPremultiplied, // bytes R, G, B, A
        rgbaStraight,      // bytes R, G, B, A with straight alpha
    };

    // PNG's limit for either side.
    static constexpr std::int64_t maximumSide = 0x7fffffff;

    // A picture of width × height pixels, each side from 1 to maximumSide; the writer fails
    // (addRows and finish give false and none) for other sizes.
    PNGWriter(std::int64_t width, std::int64_t height, Layout layout);
    ~PNGWriter();
    PNGWriter(const PNGWriter&) = delete;
    PNGWriter& operator=(const PNGWriter&) = delete;

    // The next `count` rows, the first at `first` and each `bytesPerLine` after the one above.
    // False once encoding failed, memory ran out, or rows run past the picture's height.
    bool addRows(const uchar* first, qsizetype bytesPerLine, std::int64_t count);

    // The PNG after the last row; none when encoding failed or rows are missing.
    std::optional<QByteArray> finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// PNG bytes of an image through PNGWriter. Premultiplied ARGB32 (bitmap contexts) and RGBA8888
// with either alpha are read in place; other formats are converted first. Gives none for a null
// image or when encoding fails.
std::optional<QByteArray> encodePNG(const QImage& image);

} // namespace platform
