#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QImage;

namespace platform {

// Writes a PNG row by row: 8 bits per component RGBA with straight alpha, marked sRGB.
// Tuned for overlays: runs of identical rows (transparent areas, the inside of vertical lines)
// are compressed once per run length and repeated, the remaining rows are filtered per row and
// run-length compressed. The bytes depend only on the pixels, not on how many rows are handed
// in at a time, so a picture painted in bands encodes exactly as the whole bitmap does. Memory
// is a few rows plus the encoded bytes not taken yet (takeBytes), at most about one image data
// chunk when they are taken after each piece of rows.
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
    // (addRows and finish give false and none) for other sizes. `chunksBeforeImageData`, whole
    // chunks as pngTextChunk makes them, follow the header and the colour space chunks.
    PNGWriter(std::int64_t width, std::int64_t height, Layout layout,
              const QByteArray& chunksBeforeImageData = {});
    ~PNGWriter();
    PNGWriter(const PNGWriter&) = delete;
    PNGWriter& operator=(const PNGWriter&) = delete;

    // The next `count` rows, the first at `first` and each `bytesPerLine` after the one above.
    // False once encoding failed, memory ran out, or rows run past the picture's height.
    bool addRows(const uchar* first, qsizetype bytesPerLine, std::int64_t count);

    // The bytes of the PNG made so far and not taken yet: the signature and the chunks before
    // the image data from the start, then whole image data chunks as rows come in. Empty once
    // the writer failed.
    QByteArray takeBytes();

    // The rest of the PNG after the last row (all of it when nothing was taken); none when
    // encoding failed or rows are missing.
    std::optional<QByteArray> finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// PNG bytes of an image through PNGWriter. Premultiplied ARGB32 (bitmap contexts) and RGBA8888
// with either alpha are read in place; other formats are converted first. Gives none for a null
// image or when encoding fails.
std::optional<QByteArray> encodePNG(const QImage& image);

// The same PNG, with `chunksBeforeImageData` as PNGWriter places them, handed to `write` in
// pieces as it is made (each piece at most about an image data chunk). False for a null image
// or when encoding fails; what `write` throws goes through.
bool encodePNG(const QImage& image, const std::function<void(const QByteArray&)>& write,
               const QByteArray& chunksBeforeImageData = {});

} // namespace platform
