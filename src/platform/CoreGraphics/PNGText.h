#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

// An international text chunk (iTXt), whole (length, type, data and CRC), that holds `text`
// (UTF-8) under `keyword`, compressed; for a PNG's chunks before its image data. A text that
// compresses further than pngText admits for a chunk of its size (expansionBudget) is stored
// uncompressed in the zlib stream, so it reads back. None when the keyword is not one PNG
// allows (1 to 79 printable Latin-1 characters without leading, trailing or repeated spaces) or
// the chunk would pass PNG's size limit (2^31 - 1 bytes).
std::optional<QByteArray> pngTextChunk(const QByteArray& keyword, const QByteArray& text);

// The text (UTF-8) of the first international text chunk with `keyword`. None when there is
// none, or the PNG or that chunk is damaged (its CRC, its layout, its compression), or its text
// is longer than `maxLength` bytes or, by default, than its compressed bytes may expand to
// (expansionBudget of their number).
std::optional<QByteArray> pngText(const QByteArray& png, const QByteArray& keyword,
                                  std::optional<qsizetype> maxLength = std::nullopt);

} // namespace platform
