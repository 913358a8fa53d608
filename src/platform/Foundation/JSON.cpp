/*
 * Converts Value trees to JSON text and back. serialize gives a fresh JsonWriter the encoder's
 * prettyPrinted and sortedKeys flags. The writer walks the tree depth first, appends to one buffer
 * and keeps a coding path so that an EncodingError says where it failed. parse lets Qt's parser
 * build a QJsonDocument, then fromJson maps that tree to Values. Both directions stop at maxDepth
 * levels.
 */
#include "PropertyList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <charconv>
#include <cmath>

// JSON bytes <-> Value trees: written by our own writer, read through QJsonDocument. As
// Foundation's coders do by default, data is written as base64 text and dates as seconds since
// 2001-01-01; top-level scalars are allowed.

namespace platform {

namespace {

// Writing and reading both refuse containers nested deeper than this.
constexpr int maxDepth = 512;

// JSON text of a value, written here rather than through QJsonDocument, which sorts every
// object's keys and prints unsigned integers above INT64_MAX as reals.
class JsonWriter {
public:
    JsonWriter(bool pretty, bool sortedKeys) : pretty_(pretty), sorted_(sortedKeys) {}

    // The path starts empty and grows as writeValue descends, so an error names the element that
    // failed.
    QByteArray write(const Value& value) {
        CodingPath path;
        writeValue(value, path, 0);
        return out_;
    }

private:
    // Pretty output puts each element on its own line, indented two spaces per level; compact
    // output adds nothing.
    void newLine(int depth) {
        if (pretty_) {
            out_ += '\n';
            out_ += QByteArray(qsizetype(2) * depth, ' ');
        }
    }

    void writeString(const QString& text) {
        out_ += '"';
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            switch (c) {
            case u'"':
                out_ += "\\\"";
                continue;
            case u'\\':
                out_ += "\\\\";
                continue;
            case u'\n':
                out_ += "\\n";
                continue;
            case u'\r':
                out_ += "\\r";
                continue;
            case u'\t':
                out_ += "\\t";
                continue;
            case u'\b':
                out_ += "\\b";
                continue;
            case u'\f':
                out_ += "\\f";
                continue;
            default:
                break;
            }
            // A high surrogate followed by a low one is converted as a pair, giving one four-byte
            // UTF-8 character rather than two invalid halves.
            const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                              QChar::isLowSurrogate(text[i + 1].unicode());
            if (pair) {
                out_ += QStringView(text).mid(i, 2).toUtf8();
                ++i;
            } else if (c < 0x20 || QChar::isSurrogate(c)) {
                // Control characters, and surrogates without their other half, as escapes.
                out_ += "\\u" + QByteArray::number(c, 16).rightJustified(4, '0');
            } else {
                out_ += QStringView(text).mid(i, 1).toUtf8();
            }
        }
        out_ += '"';
    }

    void writeValue(const Value& value, CodingPath& path, int depth) {
        // The top value sits at depth 0, so a value at depth 513 fails with the path that leads to
        // it.
        if (depth > maxDepth)
            throw EncodingError(
                path,
                QStringLiteral("The value is nested more than %1 levels deep.").arg(maxDepth));
        switch (value.type()) {
        case Value::Type::Null:
            out_ += "null";
            return;
        case Value::Type::Bool:
            out_ += value.toBool() ? "true" : "false";
            return;
        case Value::Type::Integer:
            // Unsigned values above the signed range are printed from toUInt so that they keep
            // every digit.
            out_ += value.isUnsignedBig() ? QByteArray::number(value.toUInt())
                                          : QByteArray::number(value.toInt());
            return;
        case Value::Type::Real:
            writeReal(value.toReal(), path);
            return;
        case Value::Type::String:
            writeString(value.toString());
            return;
        case Value::Type::Data:
            // Bytes go out as base64 text and dates as a real, so neither comes back as its own
            // type when the JSON is read.
            writeString(QString::fromLatin1(value.toData().toBase64()));
            return;
        case Value::Type::Date:
            writeReal(value.dateSeconds(), path);
            return;
        case Value::Type::Array: {
            const Value::Array& items = value.toArray();
            out_ += '[';
            int index = 0;
            for (const Value& item : items) {
                // A comma goes before every element but the first; an empty array is written as []
                // with no line break inside.
                if (index > 0)
                    out_ += ',';
                newLine(depth + 1);
                path.push_back(CodingKey::index(index++));
                writeValue(item, path, depth + 1);
                path.pop_back();
            }
            if (!items.empty())
                newLine(depth);
            out_ += ']';
            return;
        }
        case Value::Type::Dictionary: {
            std::vector<const Dictionary::Entry*> entries;
            for (const Dictionary::Entry& entry : value.toDictionary())
                entries.push_back(&entry);
            // The stable sort uses QString order, one UTF-16 code unit at a time; without sorting,
            // keys keep the dictionary's own order.
            if (sorted_)
                std::stable_sort(entries.begin(), entries.end(),
                                 [](const auto* a, const auto* b) { return a->first < b->first; });
            out_ += '{';
            bool first = true;
            for (const Dictionary::Entry* entry : entries) {
                if (!first)
                    out_ += ',';
                first = false;
                newLine(depth + 1);
                writeString(entry->first);
                // Pretty output puts a space on both sides of the colon.
                out_ += pretty_ ? " : " : ":";
                path.push_back(CodingKey::key(entry->first));
                writeValue(entry->second, path, depth + 1);
                path.pop_back();
            }
            if (!entries.empty())
                newLine(depth);
            out_ += '}';
            return;
        }
        }
    }

    // Whole reals below 2^53 as integers ("2", "-0"), others in their shortest text that reads
    // back ("0.1", "1e-05", "1e+20").
    void writeReal(double d, const CodingPath& path) {
        // NaN and the infinities have no JSON form, so encoding fails instead.
        if (!std::isfinite(d))
            throw EncodingError(
                path, QStringLiteral("Unable to encode Double.%1 directly in JSON.")
                          .arg(std::isnan(d) ? QStringLiteral("nan") : QStringLiteral("infinity")));
        char buffer[64];
        // 9007199254740992 is 2^53. 2.0 prints "2" in fixed form, while 1e20 is past that bound
        // and takes the shortest form "1e+20".
        const bool whole = std::trunc(d) == d && std::fabs(d) < 9007199254740992.0;
        const auto result =
            whole ? std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed)
                  : std::to_chars(buffer, buffer + sizeof buffer, d);
        out_.append(buffer, result.ptr - buffer);
    }

    // Collects the whole text; one writer serves one write.
    QByteArray out_;
    bool pretty_;
    bool sorted_;
};

Value fromJson(const QJsonValue& json, int depth) {
    // Input nested too deeply is reported as corrupt data with an empty coding path.
    if (depth > maxDepth)
        throw DecodingError::dataCorrupted(
            {{}, QStringLiteral("The given data was not valid JSON."), nullptr});
    switch (json.type()) {
    case QJsonValue::Bool:
        return Value(json.toBool());
    case QJsonValue::Double: {
        const QVariant v = json.toVariant();
        // A number that Qt holds as a 64-bit integer stays an integer Value; any other number
        // becomes a real.
        if (v.typeId() == QMetaType::LongLong)
            return Value(std::int64_t(v.toLongLong()));
        return Value(json.toDouble());
    }
    case QJsonValue::String:
        return Value(json.toString());
    case QJsonValue::Array: {
        Value::Array items;
        for (const auto& item : json.toArray())
            items.push_back(fromJson(item, depth + 1));
        return Value(std::move(items));
    }
    case QJsonValue::Object: {
        Dictionary dict;
        const QJsonObject object = json.toObject();
        // Entries are set in the order QJsonObject iterates, which is sorted by key rather than
        // the order in the text.
        for (auto it = object.begin(); it != object.end(); ++it)
            dict.set(it.key(), fromJson(it.value(), depth + 1));
        return Value(std::move(dict));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // Null and undefined both become the default Value.
        break;
    }
    return Value();
}

} // namespace

QByteArray JSONEncoder::serialize(const Value& value) const {
    // A new writer is made on each call, so no output carries over between calls.
    return JsonWriter(prettyPrinted, sortedKeys).write(value);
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
    // The single element is the decoded top-level value, converted starting from depth 0.
    return fromJson(document.array().at(0), 0);
}

} // namespace platform
