#include "PropertyList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimeZone>

#include <cmath>

// JSON bytes <-> Value trees over QJsonDocument. As Foundation's coders do by default, data is
// written as base64 text and dates as seconds since 2001-01-01; top-level scalars are allowed.

namespace platform {

namespace {

constexpr int maxDepth = 512;

QJsonValue toJson(const Value& value, CodingPath& path) {
    switch (value.type()) {
    case Value::Type::Null:
        return QJsonValue(QJsonValue::Null);
    case Value::Type::Bool:
        return value.toBool();
    case Value::Type::Integer:
        if (value.isUnsignedBig())
            return double(value.toUInt());
        return qint64(value.toInt());
    case Value::Type::Real:
        if (!std::isfinite(value.toReal()))
            throw EncodingError(path,
                                QStringLiteral("Unable to encode Double.%1 directly in JSON.")
                                    .arg(std::isnan(value.toReal()) ? QStringLiteral("nan")
                                                                    : QStringLiteral("infinity")));
        return value.toReal();
    case Value::Type::String:
        return value.toString();
    case Value::Type::Data:
        return QString::fromLatin1(value.toData().toBase64());
    case Value::Type::Date: {
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        return double(reference.msecsTo(value.toDate())) / 1000.0;
    }
    case Value::Type::Array: {
        QJsonArray array;
        int index = 0;
        for (const Value& item : value.toArray()) {
            path.push_back(CodingKey::index(index++));
            array.append(toJson(item, path));
            path.pop_back();
        }
        return array;
    }
    case Value::Type::Dictionary: {
        QJsonObject object;
        for (const auto& [key, item] : value.toDictionary()) {
            path.push_back(CodingKey::key(key));
            object.insert(key, toJson(item, path));
            path.pop_back();
        }
        return object;
    }
    }
    return {};
}

Value fromJson(const QJsonValue& json, int depth) {
    if (depth > maxDepth)
        throw DecodingError::dataCorrupted(
            {{}, QStringLiteral("The given data was not valid JSON."), nullptr});
    switch (json.type()) {
    case QJsonValue::Bool:
        return Value(json.toBool());
    case QJsonValue::Double: {
        const QVariant v = json.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return Value(std::int64_t(v.toLongLong()));
        return Value(json.toDouble());
    }
    case QJsonValue::String:
        return Value(json.toString());
    case QJsonValue::Array: {
        Value::Array items;
        for (const QJsonValue& item : json.toArray())
            items.push_back(fromJson(item, depth + 1));
        return Value(std::move(items));
    }
    case QJsonValue::Object: {
        Dictionary dict;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            dict.set(it.key(), fromJson(it.value(), depth + 1));
        return Value(std::move(dict));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return Value();
}

} // namespace

QByteArray JSONEncoder::serialize(const Value& value) const {
    CodingPath path;
    const QJsonValue json = toJson(value, path);
    const auto format = prettyPrinted ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (json.isObject())
        return QJsonDocument(json.toObject()).toJson(format).trimmed();
    if (json.isArray())
        return QJsonDocument(json.toArray()).toJson(format).trimmed();
    // A top-level scalar: written as the single element of an array, brackets removed.
    const QByteArray wrapped = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

Value JSONDecoder::parse(const QByteArray& bytes) {
    // Wrapping in brackets lets a top-level scalar through; anything else that the brackets
    // could pair with makes the array hold other than exactly one element, or fail to parse.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + bytes + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        throw DecodingError::dataCorrupted(
            {{}, QStringLiteral("The given data was not valid JSON."), nullptr});
    return fromJson(document.array().at(0), 0);
}

} // namespace platform
