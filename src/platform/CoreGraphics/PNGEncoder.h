#pragma once

#include <QByteArray>

#include <optional>

class QImage;

namespace platform {

// PNG bytes of an image: 8 bits per component RGBA with straight alpha, marked sRGB.
// Premultiplied ARGB32 (bitmap contexts) and RGBA8888 with either alpha are read in place;
// other formats are converted first.
// Tuned for overlays: runs of identical rows (transparent areas, the inside of vertical
// lines) are compressed once per run length and repeated, the remaining rows are filtered per
// row and run-length compressed. Gives none for a null image or when encoding fails.
std::optional<QByteArray> encodePNG(const QImage& image);

} // namespace platform
