#include "PNGText.h"

#include <platform/Foundation/ExpansionBudget.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace platform {

namespace {

constexpr std::array<char, 8> signature{'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
constexpr std::uint32_t largestChunk = 0x7fffffff;

std::uint32_t bigEndian(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 |
           std::uint32_t(u[3]);
}

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

std::uint32_t crcOf(const char* typeAndData, std::size_t length) {
    return static_cast<std::uint32_t>(
        crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typeAndData), length));
}

// One chunk in place: its type and its data.
struct Chunk {
    QByteArray type;
    const char* data = nullptr;
    std::uint32_t length = 0;
    bool crcMatches = false;
};

// The chunks of a PNG in order, as far as they are whole.
class Chunks {
public:
    explicit Chunks(const QByteArray& png)
        : png_(png), offset_(signature.size()),
          valid_(png.size() >= qsizetype(signature.size()) &&
                 std::memcmp(png.constData(), signature.data(), signature.size()) == 0) {}

    // The next chunk; none at the end or where the file is cut short or damaged.
    std::optional<Chunk> next() {
        if (!valid_ || png_.size() - offset_ < 12)
            return std::nullopt;
        const char* start = png_.constData() + offset_;
        const std::uint32_t length = bigEndian(start);
        if (length > largestChunk ||
            std::uint64_t(png_.size() - offset_) < 12 + std::uint64_t(length))
            return std::nullopt;
        Chunk chunk{QByteArray(start + 4, 4), start + 8, length, false};
        chunk.crcMatches =
            crcOf(start + 4, std::size_t(length) + 4) == bigEndian(start + 8 + length);
        offset_ += 12 + qsizetype(length);
        return chunk;
    }

private:
    const QByteArray& png_;
    qsizetype offset_;
    bool valid_;
};

// PNG's rule for keywords: 1 to 79 printable Latin-1 characters, spaces only single and inside.
bool isKeyword(const QByteArray& keyword) {
    if (keyword.isEmpty() || keyword.size() > 79 || keyword.startsWith(' ') ||
        keyword.endsWith(' ') || keyword.contains("  "))
        return false;
    for (const char c : keyword) {
        const auto u = static_cast<unsigned char>(c);
        if (!((u >= 32 && u <= 126) || u >= 161))
            return false;
    }
    return true;
}

// The zlib stream `data` inflated, if it is whole and inflates to at most `maxLength` bytes.
std::optional<QByteArray> inflated(const char* data, std::size_t length, qsizetype maxLength) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(length);
    QByteArray out;
    std::array<char, std::size_t(64) * 1024> buffer;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        rc = inflate(&z, Z_NO_FLUSH);
        const auto produced = qsizetype(buffer.size() - z.avail_out);
        if ((rc != Z_OK && rc != Z_STREAM_END) || out.size() + produced > maxLength ||
            (rc == Z_OK && produced == 0 && z.avail_in == 0)) {
            rc = Z_DATA_ERROR; // damaged, cut short, or too long
            break;
        }
        out.append(buffer.data(), produced);
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The most text `compressedLength` bytes of a zlib stream may inflate to when read.
qsizetype textBudget(std::size_t compressedLength) {
    return qsizetype(std::min<std::uint64_t>(expansionBudget(compressedLength),
                                             std::numeric_limits<qsizetype>::max()));
}

// `text` as a zlib stream: compressed, or stored where it compresses further than a reader admits.
std::optional<QByteArray> zlibStream(const QByteArray& text) {
    for (const int level : {Z_DEFAULT_COMPRESSION, Z_NO_COMPRESSION}) {
        uLongf length = compressBound(uLong(text.size()));
        QByteArray stream(qsizetype(length), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(stream.data()), &length,
                      reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()),
                      level) != Z_OK)
            return std::nullopt;
        stream.truncate(qsizetype(length));
        if (text.size() <= textBudget(std::size_t(length)))
            return stream;
    }
    return std::nullopt; // not reached: a stored stream is longer than its text
}

// The text of an iTXt chunk's data when it is filed under `keyword`.
std::optional<QByteArray> itxtText(const Chunk& chunk, const QByteArray& keyword,
                                   std::optional<qsizetype> maxLength) {
    const QByteArray data = QByteArray::fromRawData(chunk.data, qsizetype(chunk.length));
    const qsizetype keywordEnd = data.indexOf('\0');
    if (keywordEnd < 0 || data.left(keywordEnd) != keyword || data.size() < keywordEnd + 3)
        return std::nullopt;
    const char compressed = data.at(keywordEnd + 1);
    const char method = data.at(keywordEnd + 2);
    const qsizetype languageEnd = data.indexOf('\0', keywordEnd + 3);
    const qsizetype translatedEnd = languageEnd < 0 ? -1 : data.indexOf('\0', languageEnd + 1);
    if (translatedEnd < 0)
        return std::nullopt;
    const char* text = chunk.data + translatedEnd + 1;
    const auto length = std::size_t(data.size() - translatedEnd - 1);
    if (compressed == 0) {
        if (maxLength && qsizetype(length) > *maxLength)
            return std::nullopt;
        return QByteArray(text, qsizetype(length));
    }
    if (compressed != 1 || method != 0)
        return std::nullopt;
    return inflated(text, length, maxLength.value_or(textBudget(length)));
}

} // namespace

std::optional<QByteArray> pngTextChunk(const QByteArray& keyword, const QByteArray& text) {
    if (!isKeyword(keyword))
        return std::nullopt;
    const std::optional<QByteArray> compressed = zlibStream(text);
    if (!compressed)
        return std::nullopt;

    // Type, then keyword, compressed with zlib, no language tag, no translated keyword.
    QByteArray typeAndData = "iTXt" + keyword;
    typeAndData.append('\0').append('\1').append('\0').append('\0').append('\0');
    typeAndData.append(*compressed);
    const auto length = std::uint64_t(typeAndData.size() - 4);
    if (length > largestChunk)
        return std::nullopt;

    QByteArray chunk;
    chunk.reserve(typeAndData.size() + 8);
    appendBigEndian(chunk, std::uint32_t(length));
    chunk.append(typeAndData);
    appendBigEndian(chunk, crcOf(typeAndData.constData(), std::size_t(typeAndData.size())));
    return chunk;
}

std::optional<QByteArray> pngText(const QByteArray& png, const QByteArray& keyword,
                                  std::optional<qsizetype> maxLength) {
    Chunks chunks(png);
    while (const std::optional<Chunk> chunk = chunks.next()) {
        if (chunk->type == "IEND")
            break;
        if (chunk->type != "iTXt" || !chunk->crcMatches)
            continue;
        if (auto text = itxtText(*chunk, keyword, maxLength))
            return text;
    }
    return std::nullopt;
}

} // namespace platform
