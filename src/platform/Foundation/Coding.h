#pragma once

// Codable: value types describe their coded form through an Encoder and read it back through a
// Decoder. Both work on a platform::Value tree; PropertyListEncoder/Decoder and
// JSONEncoder/Decoder turn that tree into bytes and back.
//
// A codable type T has
//     void encode(Encoder&) const;
//     static T decode(const Decoder&);
// and may name itself for error texts with  static QString codingTypeName();

#include "Error.h"
#include "Value.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {

struct CodingKey {
    QString stringValue;
    std::optional<int> intValue;

    static CodingKey key(QString name) { return {std::move(name), std::nullopt}; }
    static CodingKey index(int i) { return {QStringLiteral("Index %1").arg(i), i}; }
    // Foundation's text of a key: CodingKeys(stringValue: "alpha", intValue: nil)
    QString description() const;
    friend bool operator==(const CodingKey&, const CodingKey&) = default;
};

using CodingPath = std::vector<CodingKey>;

// "size.width", "ratios.Index 0.children" — for messages.
QString codingPathText(const CodingPath& path);

class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };
    struct Context {
        CodingPath codingPath;
        QString debugDescription;
        std::shared_ptr<const Error> underlyingError;
    };

    static DecodingError typeMismatch(QString type, Context context);
    static DecodingError valueNotFound(QString type, Context context);
    static DecodingError keyNotFound(CodingKey key, Context context);
    static DecodingError dataCorrupted(Context context);

    Kind kind() const { return kind_; }
    const Context& context() const { return context_; }
    const CodingPath& codingPath() const { return context_.codingPath; }
    const QString& debugDescription() const { return context_.debugDescription; }
    // The type named by typeMismatch and valueNotFound.
    const QString& typeName() const { return typeName_; }
    // The key named by keyNotFound.
    const std::optional<CodingKey>& key() const { return key_; }

    // "The data couldn’t be read because it is missing." (keyNotFound, valueNotFound) or
    // "The data couldn’t be read because it isn’t in the correct format."
    std::optional<QString> errorDescription() const override;
    QString localizedDescription() const override { return *errorDescription(); }
    // What the underlying error says, where there is one (what a reader found wrong).
    std::optional<QString> failureReason() const override;
    // The debug description with the coding path, for logs:
    // typeMismatch(Double, path: ["size", "width"], "Expected to decode Double but found a string
    // instead.")
    QString debugText() const;

private:
    DecodingError(Kind kind, Context context) : kind_(kind), context_(std::move(context)) {}
    Kind kind_;
    Context context_;
    QString typeName_;
    std::optional<CodingKey> key_;
};

class EncodingError : public Error {
public:
    EncodingError(CodingPath path, QString debugDescription)
        : path_(std::move(path)), debugDescription_(std::move(debugDescription)) {}
    const CodingPath& codingPath() const { return path_; }
    const QString& debugDescription() const { return debugDescription_; }
    // "The data couldn’t be written because it isn’t in the correct format."
    std::optional<QString> errorDescription() const override;

private:
    CodingPath path_;
    QString debugDescription_;
};

class Encoder;
class Decoder;

// How a type is written and read. Specialised for the primitive types below; every other type
// uses its own encode/decode members.
template <class T, class Enable = void> struct Coding {
    static void encode(const T& value, Encoder& encoder) { value.encode(encoder); }
    static T decode(const Decoder& decoder) { return T::decode(decoder); }
    static QString typeName() {
        if constexpr (requires { T::codingTypeName(); })
            return T::codingTypeName();
        else
            return QStringLiteral("Dictionary<String, Any>");
    }
};

namespace coding_detail {
// Converts a primitive stored value into the requested type with Foundation's number bridging.
bool asBool(const Value& v, const CodingPath& path);
std::int64_t asInt(const Value& v, const CodingPath& path, std::int64_t min, std::int64_t max,
                   const QString& typeName);
std::uint64_t asUInt(const Value& v, const CodingPath& path, std::uint64_t max,
                     const QString& typeName);
double asDouble(const Value& v, const CodingPath& path, const QString& typeName);
QString asString(const Value& v, const CodingPath& path);
// JSON has neither data nor dates: there they stand as base64 text and as seconds since
// 2001-01-01, and are read back from those forms.
QByteArray asData(const Value& v, const CodingPath& path, bool textual);
QDateTime asDate(const Value& v, const CodingPath& path, bool textual);
[[noreturn]] void throwTypeMismatch(const QString& typeName, const Value& found,
                                    const CodingPath& path);
[[noreturn]] void throwValueNotFound(const QString& typeName, const CodingPath& path);
} // namespace coding_detail

class KeyedDecodingContainer;
class UnkeyedDecodingContainer;
class SingleValueDecodingContainer;
class KeyedEncodingContainer;
class UnkeyedEncodingContainer;
class SingleValueEncodingContainer;

// Reads one value of the tree. Cheap to copy: it refers to the tree, which must outlive it.
class Decoder {
public:
    // The coded form a tree came from: JSON keeps data and dates in textual forms.
    enum class Format { propertyList, json };

    explicit Decoder(const Value& value, CodingPath path = {}, Format format = Format::propertyList)
        : value_(&value), path_(std::move(path)), format_(format) {}

    Format format() const { return format_; }

    const CodingPath& codingPath() const { return path_; }
    const Value& value() const { return *value_; }

    // Fails with typeMismatch (valueNotFound for null) when the value is not a dictionary.
    KeyedDecodingContainer container() const;
    // Fails likewise when the value is not an array.
    UnkeyedDecodingContainer unkeyedContainer() const;
    SingleValueDecodingContainer singleValueContainer() const;

    template <class T> T decode() const { return Coding<T>::decode(*this); }

private:
    const Value* value_;
    CodingPath path_;
    Format format_;
};

class KeyedDecodingContainer {
public:
    KeyedDecodingContainer(const Dictionary& dictionary, CodingPath path,
                           Decoder::Format format = Decoder::Format::propertyList)
        : dict_(&dictionary), path_(std::move(path)), format_(format) {}

    const CodingPath& codingPath() const { return path_; }
    // Keys in document order.
    QStringList allKeys() const;
    bool contains(const QString& key) const { return dict_->contains(key); }
    // True when the key is present and holds null. Fails with keyNotFound when absent.
    bool decodeNil(const QString& key) const;

    // Fails with keyNotFound when the key is absent, valueNotFound when it holds null, and the
    // value's own errors otherwise.
    template <class T> T decode(const QString& key) const {
        return Coding<T>::decode(decoder(key));
    }
    // Absent or null gives nullopt; a present value must read.
    template <class T> std::optional<T> decodeIfPresent(const QString& key) const {
        const Value* v = dict_->find(key);
        if (!v || v->isNull())
            return std::nullopt;
        return Coding<T>::decode(Decoder(*v, childPath(key), format_));
    }

    KeyedDecodingContainer nestedContainer(const QString& key) const;
    UnkeyedDecodingContainer nestedUnkeyedContainer(const QString& key) const;
    // A decoder for the key's value (keyNotFound when absent).
    Decoder decoder(const QString& key) const;

private:
    CodingPath childPath(const QString& key) const;
    const Dictionary* dict_;
    CodingPath path_;
    Decoder::Format format_;
};

class UnkeyedDecodingContainer {
public:
    UnkeyedDecodingContainer(const Value::Array& array, CodingPath path,
                             Decoder::Format format = Decoder::Format::propertyList)
        : array_(&array), path_(std::move(path)), format_(format) {}

    const CodingPath& codingPath() const { return path_; }
    int count() const { return int(array_->size()); }
    bool isAtEnd() const { return index_ >= count(); }
    int currentIndex() const { return index_; }

    // Returns true and advances when the next value is null.
    bool decodeNil();
    template <class T> T decode() { return Coding<T>::decode(next(Coding<T>::typeName())); }
    KeyedDecodingContainer nestedContainer();
    UnkeyedDecodingContainer nestedUnkeyedContainer();

private:
    // The decoder for the current element; advances. valueNotFound at the end.
    Decoder next(const QString& typeName);
    const Value::Array* array_;
    CodingPath path_;
    Decoder::Format format_;
    int index_ = 0;
};

class SingleValueDecodingContainer {
public:
    explicit SingleValueDecodingContainer(Decoder decoder) : decoder_(std::move(decoder)) {}
    const CodingPath& codingPath() const { return decoder_.codingPath(); }
    bool decodeNil() const { return decoder_.value().isNull(); }
    template <class T> T decode() const { return Coding<T>::decode(decoder_); }

private:
    Decoder decoder_;
};

// Writes one value of the tree. The containers it hands out refer to the encoder's tree by
// path, so they stay valid while siblings are added.
class Encoder {
public:
    Encoder();
    explicit Encoder(CodingPath path);

    const CodingPath& codingPath() const { return path_; }

    // Makes the value a dictionary (keeping entries already written through another container).
    KeyedEncodingContainer container();
    UnkeyedEncodingContainer unkeyedContainer();
    SingleValueEncodingContainer singleValueContainer();

    const Value& value() const { return *root_; }
    Value takeValue() { return std::move(*root_); }

    template <class T> static Value encodeValue(const T& value, CodingPath path = {}) {
        Encoder encoder(std::move(path));
        Coding<T>::encode(value, encoder);
        return encoder.takeValue();
    }

private:
    friend class KeyedEncodingContainer;
    friend class UnkeyedEncodingContainer;
    friend class SingleValueEncodingContainer;
    friend void encodePrimitive(Encoder& e, Value v);
    std::shared_ptr<Value> root_;
    CodingPath path_;
};

// Steps from the encoder's root to a container's own slot.
struct EncodingSlot {
    std::shared_ptr<Value> root;
    std::vector<CodingKey> steps; // relative to root
    Value& resolve() const;
};

class KeyedEncodingContainer {
public:
    KeyedEncodingContainer(EncodingSlot slot, CodingPath path)
        : slot_(std::move(slot)), path_(std::move(path)) {}
    const CodingPath& codingPath() const { return path_; }

    template <class T> void encode(const QString& key, const T& value) {
        set(key, Encoder::encodeValue(value, childPath(key)));
    }
    // Writes nothing when the value is absent.
    template <class T> void encodeIfPresent(const QString& key, const std::optional<T>& value) {
        if (value)
            encode(key, *value);
    }
    void encodeNil(const QString& key) { set(key, Value()); }
    KeyedEncodingContainer nestedContainer(const QString& key);
    UnkeyedEncodingContainer nestedUnkeyedContainer(const QString& key);

private:
    void set(const QString& key, Value value);
    CodingPath childPath(const QString& key) const;
    EncodingSlot slot_;
    CodingPath path_;
};

class UnkeyedEncodingContainer {
public:
    UnkeyedEncodingContainer(EncodingSlot slot, CodingPath path)
        : slot_(std::move(slot)), path_(std::move(path)) {}
    const CodingPath& codingPath() const { return path_; }
    int count() const;

    template <class T> void encode(const T& value) {
        append(Encoder::encodeValue(value, childPath()));
    }
    void encodeNil() { append(Value()); }
    KeyedEncodingContainer nestedContainer();
    UnkeyedEncodingContainer nestedUnkeyedContainer();

private:
    void append(Value value);
    CodingPath childPath() const;
    EncodingSlot slot_;
    CodingPath path_;
};

class SingleValueEncodingContainer {
public:
    SingleValueEncodingContainer(EncodingSlot slot, CodingPath path)
        : slot_(std::move(slot)), path_(std::move(path)) {}
    template <class T> void encode(const T& value) {
        slot_.resolve() = Encoder::encodeValue(value, path_);
    }
    void encodeNil() { slot_.resolve() = Value(); }

private:
    EncodingSlot slot_;
    CodingPath path_;
};

// ---- primitive codings -------------------------------------------------------------------

template <> struct Coding<bool> {
    static void encode(bool v, Encoder& e);
    static bool decode(const Decoder& d) {
        return coding_detail::asBool(d.value(), d.codingPath());
    }
    static QString typeName() { return QStringLiteral("Bool"); }
};

template <class T>
struct Coding<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void encode(T v, Encoder& e);
    static T decode(const Decoder& d) {
        if constexpr (std::is_signed_v<T>)
            return T(coding_detail::asInt(d.value(), d.codingPath(), std::numeric_limits<T>::min(),
                                          std::numeric_limits<T>::max(), typeName()));
        else
            return T(coding_detail::asUInt(d.value(), d.codingPath(), std::numeric_limits<T>::max(),
                                           typeName()));
    }
    static QString typeName() {
        if constexpr (std::is_signed_v<T>)
            return sizeof(T) == 8 ? QStringLiteral("Int")
                                  : QStringLiteral("Int%1").arg(sizeof(T) * 8);
        else
            return sizeof(T) == 8 ? QStringLiteral("UInt")
                                  : QStringLiteral("UInt%1").arg(sizeof(T) * 8);
    }
};

template <> struct Coding<double> {
    static void encode(double v, Encoder& e);
    static double decode(const Decoder& d) {
        return coding_detail::asDouble(d.value(), d.codingPath(), typeName());
    }
    static QString typeName() { return QStringLiteral("Double"); }
};

template <> struct Coding<float> {
    static void encode(float v, Encoder& e);
    static float decode(const Decoder& d) {
        return float(coding_detail::asDouble(d.value(), d.codingPath(), typeName()));
    }
    static QString typeName() { return QStringLiteral("Float"); }
};

template <> struct Coding<QString> {
    static void encode(const QString& v, Encoder& e);
    static QString decode(const Decoder& d) {
        return coding_detail::asString(d.value(), d.codingPath());
    }
    static QString typeName() { return QStringLiteral("String"); }
};

template <> struct Coding<QByteArray> {
    static void encode(const QByteArray& v, Encoder& e);
    static QByteArray decode(const Decoder& d) {
        return coding_detail::asData(d.value(), d.codingPath(),
                                     d.format() == Decoder::Format::json);
    }
    static QString typeName() { return QStringLiteral("Data"); }
};

template <> struct Coding<QDateTime> {
    static void encode(const QDateTime& v, Encoder& e);
    static QDateTime decode(const Decoder& d) {
        return coding_detail::asDate(d.value(), d.codingPath(),
                                     d.format() == Decoder::Format::json);
    }
    static QString typeName() { return QStringLiteral("Date"); }
};

// A raw value passes through unchanged.
template <> struct Coding<Value> {
    static void encode(const Value& v, Encoder& e);
    static Value decode(const Decoder& d) { return d.value(); }
    static QString typeName() { return QStringLiteral("Any"); }
};

template <class T> struct Coding<std::vector<T>> {
    static void encode(const std::vector<T>& list, Encoder& e);
    static std::vector<T> decode(const Decoder& d);
    static QString typeName() { return QStringLiteral("Array<%1>").arg(Coding<T>::typeName()); }
};

// An optional encodes its value or null, and decodes null as nullopt.
template <class T> struct Coding<std::optional<T>> {
    static void encode(const std::optional<T>& v, Encoder& e);
    static std::optional<T> decode(const Decoder& d) {
        if (d.value().isNull())
            return std::nullopt;
        return Coding<T>::decode(d);
    }
    static QString typeName() { return QStringLiteral("Optional<%1>").arg(Coding<T>::typeName()); }
};

// ---- container definitions needing complete types ----------------------------------------

inline SingleValueDecodingContainer Decoder::singleValueContainer() const {
    return SingleValueDecodingContainer(*this);
}

// Stores a primitive as the encoder's whole value.
void encodePrimitive(Encoder& e, Value v);

template <class T>
void Coding<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>::encode(
    T v, Encoder& e) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
        encodePrimitive(e, Value(std::uint64_t(v)));
    else
        encodePrimitive(e, Value(std::int64_t(v)));
}

template <class T> void Coding<std::vector<T>>::encode(const std::vector<T>& list, Encoder& e) {
    auto c = e.unkeyedContainer();
    for (const T& item : list)
        c.encode(item);
}

template <class T> std::vector<T> Coding<std::vector<T>>::decode(const Decoder& d) {
    auto c = d.unkeyedContainer();
    std::vector<T> result;
    result.reserve(std::size_t(c.count()));
    while (!c.isAtEnd())
        result.push_back(c.template decode<T>());
    return result;
}

template <class T> void Coding<std::optional<T>>::encode(const std::optional<T>& v, Encoder& e) {
    if (v)
        Coding<T>::encode(*v, e);
    else
        e.singleValueContainer().encodeNil();
}

} // namespace platform
