#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace platform {

// Encoding of a picture into a bitmap file format.
class NSBitmapImageRep {
public:
    enum class FileType { tiff, bmp, gif, jpeg, png, jpeg2000 };

    // The picture's bytes in `type` with the format's default settings: PNG through our own
    // encoder, the others through Qt's image writers. None when the format cannot be written
    // here (no writer for it) or the writer fails.
    static std::optional<QByteArray> representation(const QImage& image, FileType type);
};

} // namespace platform
