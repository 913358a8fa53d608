#pragma once

#include "Coding.h"

#include <QByteArray>

namespace platform {

// Property-list bytes (binary "bplist00" or XML) <-> Value trees, exact and independent of the
// locale.
namespace plist {
enum class Format { binary, xml };
// Fails with EncodingError for a value a property list cannot hold: null, a date beyond
// 285,000 years from 2001, nesting deeper than 512 levels, text with an unpaired surrogate, and
// in XML text with characters XML cannot carry (control characters other than tab, line feed
// and carriage return, U+FFFE, U+FFFF). XML holds dates in whole seconds, binary exactly.
// Whatever is written reads back with parse.
QByteArray serialize(const Value& value, Format format);
// Fails with DecodingError::dataCorrupted ("The given data was not a valid property list.", the
// reason as underlying error and failure reason) for bytes that are not a property list,
// truncated, too deep, with text no writer writes (bytes above 127 in ASCII text, unpaired
// surrogates), or that would take more memory once read than their size admits
// (expansionBudget).
Value parse(const QByteArray& bytes, Format* detected = nullptr);
} // namespace plist

class PropertyListEncoder {
public:
    using OutputFormat = plist::Format;
    OutputFormat outputFormat = OutputFormat::binary;

    template <class T> QByteArray encode(const T& value) const {
        return plist::serialize(Encoder::encodeValue(value), outputFormat);
    }
};

class PropertyListDecoder {
public:
    template <class T> T decode(const QByteArray& bytes) const {
        const Value root = plist::parse(bytes);
        return Coding<T>::decode(Decoder(root));
    }
};

class JSONEncoder {
public:
    // Two-space indentation and " : " between key and value.
    bool prettyPrinted = false;
    // Keys in the order of their code units; otherwise in the order they were encoded.
    bool sortedKeys = false;
    template <class T> QByteArray encode(const T& value) const {
        return serialize(Encoder::encodeValue(value));
    }
    QByteArray serialize(const Value& value) const;
};

class JSONDecoder {
public:
    template <class T> T decode(const QByteArray& bytes) const {
        const Value root = parse(bytes);
        return Coding<T>::decode(Decoder(root, {}, Decoder::Format::json));
    }
    // dataCorrupted ("The given data was not valid JSON.") for bytes that are not JSON.
    static Value parse(const QByteArray& bytes);
};

} // namespace platform
