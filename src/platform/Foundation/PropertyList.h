#pragma once

#include "Coding.h"

#include <QByteArray>

namespace platform {

// The one wrapper of libplist: property-list bytes (binary "bplist00" or XML) <-> Value trees.
namespace plist {
enum class Format { binary, xml };
// Fails with EncodingError for a value a property list cannot hold (null).
QByteArray serialize(const Value& value, Format format);
// Fails with DecodingError::dataCorrupted ("The given data was not a valid property list.") for
// bytes that are not a property list, truncated, too deep or with absurd counts.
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
    bool prettyPrinted = false;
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
