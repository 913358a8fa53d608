#pragma once

// Shared by the property-list readers and writers of this folder; not for other folders.

#include "PropertyList.h"

#include <cstdint>

namespace platform::plist::detail {

// Deeper than any document of ours; well within the stack of every reader and writer.
constexpr int maxDepth = 512;

// Dates a property list may hold, in seconds from 2001-01-01: about 285,000 years either way.
constexpr double maxDateSeconds = 9e12;

inline bool isDateInRange(double seconds) {
    return seconds >= -maxDateSeconds && seconds <= maxDateSeconds; // false for NaN
}

// The memory a decoded tree may take, estimated as the reader counts it. Overlay documents take
// well under a megabyte; a document that shares one dictionary from every element of a long
// array takes about 300 bytes per byte of file. Hostile files get no more than this either.
constexpr std::uint64_t decodedBytesCeiling = std::uint64_t(128) << 20;
constexpr std::uint64_t decodedBytesBase = std::uint64_t(16) << 20;
constexpr std::uint64_t decodedBytesPerInputByte = 512;

inline std::uint64_t decodedBytesBudget(std::uint64_t inputSize) {
    if (inputSize >= (decodedBytesCeiling - decodedBytesBase) / decodedBytesPerInputByte)
        return decodedBytesCeiling;
    return decodedBytesBase + decodedBytesPerInputByte * inputSize;
}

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
