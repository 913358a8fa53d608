#pragma once

// Shared by the property-list readers and writers of this folder; not for other folders.

#include "ExpansionBudget.h"
#include "PropertyList.h"

#include <cstdint>
#include <optional>

namespace platform::plist::detail {

// Deeper than any document of ours; well within the stack of every reader and writer.
constexpr int maxDepth = 512;

// Dates a property list may hold, in seconds from 2001-01-01: about 285,000 years either way.
constexpr double maxDateSeconds = 9e12;

inline bool isDateInRange(double seconds) {
    return seconds >= -maxDateSeconds && seconds <= maxDateSeconds; // false for NaN
}

// The memory a decoded tree takes, as the binary reader counts it before it builds anything and
// the binary writer counts what it wrote: each array and dictionary once for every place that
// refers to it (each becomes a copy), each text and data object once (they are shared). A binary
// property list of n bytes may take expansionBudget(n).

// Heap bytes of one allocation of n bytes, with the allocator's and Qt's bookkeeping.
constexpr std::uint64_t allocation(std::uint64_t n) {
    return n == 0 ? 0 : n + 48;
}
constexpr std::uint64_t arrayCost(std::uint64_t count) {
    return allocation(count * sizeof(Value));
}
constexpr std::uint64_t dictionaryCost(std::uint64_t count) {
    return allocation(count * sizeof(Dictionary::Entry));
}
// Text is held in UTF-16 code units, whether stored as ASCII or as UTF-16.
constexpr std::uint64_t textCost(std::uint64_t units) {
    return allocation(2 * units);
}
constexpr std::uint64_t dataCost(std::uint64_t bytes) {
    return allocation(bytes);
}
// The top value itself.
constexpr std::uint64_t topCost = sizeof(Value);

// a + b, or the largest value when the sum does not fit.
constexpr std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t most = ~std::uint64_t(0);
    return b > most - a ? most : a + b;
}

// Where `text` holds a surrogate that is not one of a pair (a high one, then a low one): text no
// property list holds, binary or XML.
inline std::optional<qsizetype> unpairedSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return std::nullopt;
}

// Fails with EncodingError at `path` for the unpaired surrogate at `index` of `text`.
[[noreturn]] void cannotHoldSurrogate(const CodingPath& path, const QString& text, qsizetype index);

// Fails with dataCorrupted ("The given data was not a valid property list."), the reason as
// the underlying error.
[[noreturn]] void notAPropertyList(const QString& reason);

// Fails with EncodingError at `path`.
[[noreturn]] void cannotWrite(const CodingPath& path, const QString& reason);

// The binary form ("bplist00").
Value readBinary(const QByteArray& bytes);
QByteArray writeBinary(const Value& value);

// The XML form.
Value readXml(const QByteArray& bytes);
QByteArray writeXml(const Value& value);

// Binary object markers: the high four bits name the kind of object, the low four bits hold
// its size or element count. A count of 15 or more is marked countFollows and written as an
// integer object right after the marker.
namespace marker {
enum Kind : unsigned char {
    simple = 0x0, // null, false, true, fill
    integer = 0x1,
    real = 0x2,
    date = 0x3,
    data = 0x4,
    asciiString = 0x5,
    utf16String = 0x6,
    uid = 0x8,
    array = 0xA,
    set = 0xC,
    dictionary = 0xD,
};
constexpr unsigned char boolFalse = 0x08;
constexpr unsigned char boolTrue = 0x09;
constexpr unsigned countFollows = 0xF;
constexpr unsigned char real64 = (real << 4) | 3;     // 2^3 bytes
constexpr unsigned char real32 = (real << 4) | 2;     // 2^2 bytes, read only
constexpr unsigned char dateReal64 = (date << 4) | 3; // seconds since 2001 as a 64-bit real

constexpr unsigned char make(Kind kind, unsigned info) {
    return static_cast<unsigned char>((unsigned(kind) << 4) | info);
}
} // namespace marker

constexpr char binaryMagic[] = "bplist00";
constexpr unsigned binaryHeaderSize = 8;
constexpr unsigned binaryTrailerSize = 32;

} // namespace platform::plist::detail
