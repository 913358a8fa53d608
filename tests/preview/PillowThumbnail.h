#pragma once

#include <QJsonObject>
#include <QString>

// Pillow's view of a thumbnail PNG: "format", "mode", "width", "height" and its text chunks
// ("text", e.g. "Thumb::URI"). Given the exported PNG of the same overlay, also how far the
// thumbnail is from that picture scaled to its size (box filter): "alphaDiff", the largest
// difference of the slightly blurred alpha channels; "colourDiff", the largest channel
// difference where both are nearly opaque; "drawn", how many pixels are at least half opaque.
QJsonObject pillowThumbnail(const QString& thumbnail, const QString& exported = {});
