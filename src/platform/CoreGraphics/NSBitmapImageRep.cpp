/*
 * Turns a picture into file bytes: PNG goes to encodePNG, and every other type names a Qt
 * image-writer format written into an in-memory buffer.
 */
#include "NSBitmapImageRep.h"

#include "PNGEncoder.h"

#include <QBuffer>
#include <QImageWriter>

namespace platform {

std::optional<QByteArray> NSBitmapImageRep::representation(const QImage& image, FileType type) {
    if (image.isNull())
        return std::nullopt;
    QByteArray format;
    switch (type) {
    case FileType::png:
        return encodePNG(image);
    case FileType::jpeg:
        format = "jpeg";
        break;
    case FileType::bmp:
        format = "bmp";
        break;
    case FileType::tiff:
        format = "tiff";
        break;
    case FileType::gif:
        format = "gif";
        break;
    case FileType::jpeg2000:
        format = "jp2";
        break;
    }
    // A Qt build without that format's writer gives none instead of a failed write.
    if (!QImageWriter::supportedImageFormats().contains(format))
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // An empty buffer also counts as failure, even when the writer reports success.
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace platform
