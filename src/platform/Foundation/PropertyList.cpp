#include "PropertyList.h"

#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// Property-list bytes <-> Value trees.
//
// Writing goes through libplist for both formats. Binary input is read by our own checked
// reader: every offset, count and object reference is checked against the buffer before it is
// used, so truncated, random or crafted bytes end in an error, never in a read out of bounds.
// XML input is parsed by libplist after a scan that bounds its nesting; the scan also tells
// negative integers from unsigned ones above INT64_MAX, which libplist 2.2 returns alike.

namespace platform::plist {

namespace {

// Deeper than any document of ours; well within the stack.
constexpr int maxDepth = 512;
// Shared references in a binary property list expand into copies. A file may expand to this
// many nodes per byte (plus a base allowance) and this much string and data payload in all.
constexpr std::int64_t expandedNodesPerByte = 64;
constexpr std::int64_t expandedNodesBase = 100'000;
constexpr std::int64_t maxExpandedPayload = 256 * 1024 * 1024;

const QDateTime& referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

[[noreturn]] void notAPropertyList() {
    throw DecodingError::dataCorrupted(
        {{}, QStringLiteral("The given data was not a valid property list."), nullptr});
}

// Seconds since 2001-01-01 -> date, or nothing when out of any sensible range.
std::optional<QDateTime> dateFromReferenceSeconds(double seconds) {
    // About 285,000 years either way; keeps the millisecond count well inside int64.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9e12)
        return std::nullopt;
    return referenceDate().addMSecs(std::llround(seconds * 1000.0));
}

double referenceSeconds(const QDateTime& date) {
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

// ---- binary reader ------------------------------------------------------------------------

class BinaryReader {
public:
    explicit BinaryReader(const QByteArray& bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.constData())),
          size_(std::uint64_t(bytes.size())) {}

    Value read() {
        constexpr std::uint64_t headerSize = 8, trailerSize = 32;
        if (size_ < headerSize + 1 + trailerSize || std::memcmp(data_, "bplist00", 8) != 0)
            notAPropertyList();
        const unsigned char* trailer = data_ + size_ - trailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objectCount_ = bigEndian(trailer + 8, 8);
        const std::uint64_t top = bigEndian(trailer + 16, 8);
        tableOffset_ = bigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            notAPropertyList();
        if (objectCount_ == 0 || top >= objectCount_)
            notAPropertyList();
        // The offset table lies between the objects and the trailer.
        const std::uint64_t tableEnd = size_ - trailerSize;
        if (tableOffset_ < headerSize + 1 || tableOffset_ > tableEnd)
            notAPropertyList();
        if (objectCount_ > (tableEnd - tableOffset_) / offsetSize_)
            notAPropertyList();
        onPath_.assign(std::size_t(objectCount_), false);
        return object(top, 0);
    }

private:
    static std::uint64_t bigEndian(const unsigned char* p, unsigned n) {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    // Bytes [pos, pos + n) must lie inside the object area.
    const unsigned char* take(std::uint64_t pos, std::uint64_t n) const {
        if (pos > tableOffset_ || n > tableOffset_ - pos)
            notAPropertyList();
        return data_ + pos;
    }

    std::uint64_t offsetOf(std::uint64_t ref) const {
        const std::uint64_t offset =
            bigEndian(data_ + tableOffset_ + ref * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= tableOffset_)
            notAPropertyList();
        return offset;
    }

    // The element count of the object whose marker is at pos; advances pos past it.
    std::uint64_t count(unsigned info, std::uint64_t& pos) const {
        if (info != 0xF)
            return info;
        const unsigned char marker = *take(pos, 1);
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3)
            notAPropertyList();
        const unsigned n = 1u << (marker & 0xF);
        const std::uint64_t value = bigEndian(take(pos + 1, n), n);
        pos += 1 + n;
        return value;
    }

    void spend(std::uint64_t payload) {
        if (++nodes_ > expandedNodesBase + expandedNodesPerByte * std::int64_t(size_))
            notAPropertyList();
        payload_ += std::int64_t(std::min<std::uint64_t>(payload, maxExpandedPayload + 1));
        if (payload_ > maxExpandedPayload)
            notAPropertyList();
    }

    QString string(std::uint64_t ref, int depth) {
        const Value key = object(ref, depth);
        if (!key.isString())
            notAPropertyList();
        return key.toString();
    }

    Value object(std::uint64_t ref, int depth) {
        if (ref >= objectCount_ || depth > maxDepth)
            notAPropertyList();
        std::uint64_t pos = offsetOf(ref);
        const unsigned char marker = *take(pos, 1);
        ++pos;
        const unsigned type = marker >> 4, info = marker & 0xF;
        switch (type) {
        case 0x0:
            spend(0);
            if (marker == 0x08)
                return Value(false);
            if (marker == 0x09)
                return Value(true);
            notAPropertyList(); // null and fill bytes hold no value of a property list
        case 0x1: {
            spend(0);
            if (info > 4)
                notAPropertyList();
            const unsigned n = 1u << info;
            const unsigned char* p = take(pos, n);
            if (n < 8) // 1, 2 and 4 byte integers are unsigned
                return Value(std::int64_t(bigEndian(p, n)));
            if (n == 8)
                return Value(std::int64_t(bigEndian(p, 8)));
            // 16 bytes: an unsigned value above INT64_MAX, or a sign-extended negative one.
            const std::uint64_t high = bigEndian(p, 8), low = bigEndian(p + 8, 8);
            if (high == 0)
                return Value(low);
            if (high == ~std::uint64_t(0) && (low >> 63))
                return Value(std::int64_t(low));
            notAPropertyList();
        }
        case 0x2: {
            spend(0);
            if (info == 2) {
                const std::uint32_t bits = std::uint32_t(bigEndian(take(pos, 4), 4));
                float f;
                std::memcpy(&f, &bits, 4);
                return Value(double(f));
            }
            if (info == 3) {
                const std::uint64_t bits = bigEndian(take(pos, 8), 8);
                double d;
                std::memcpy(&d, &bits, 8);
                return Value(d);
            }
            notAPropertyList();
        }
        case 0x3: {
            spend(0);
            if (info != 3)
                notAPropertyList();
            const std::uint64_t bits = bigEndian(take(pos, 8), 8);
            double seconds;
            std::memcpy(&seconds, &bits, 8);
            const auto date = dateFromReferenceSeconds(seconds);
            if (!date)
                notAPropertyList();
            return Value(*date);
        }
        case 0x4: {
            const std::uint64_t n = count(info, pos);
            const unsigned char* p = take(pos, n);
            spend(n);
            return Value(QByteArray(reinterpret_cast<const char*>(p), qsizetype(n)));
        }
        case 0x5: {
            const std::uint64_t n = count(info, pos);
            const unsigned char* p = take(pos, n);
            spend(n);
            return Value(QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(n)));
        }
        case 0x6: {
            const std::uint64_t n = count(info, pos);
            if (n > std::numeric_limits<std::uint64_t>::max() / 2)
                notAPropertyList();
            const unsigned char* p = take(pos, 2 * n);
            spend(2 * n);
            QString s(qsizetype(n), Qt::Uninitialized);
            for (std::uint64_t i = 0; i < n; ++i)
                s[qsizetype(i)] = QChar(char16_t((p[2 * i] << 8) | p[2 * i + 1]));
            return Value(std::move(s));
        }
        case 0xA:
        case 0xD: {
            const std::uint64_t n = count(info, pos);
            const std::uint64_t refs = type == 0xD ? 2 : 1;
            if (n > (tableOffset_ - std::min(pos, tableOffset_)) / (refSize_ * refs))
                notAPropertyList();
            const unsigned char* p = take(pos, n * refSize_ * refs);
            spend(0);
            if (onPath_[std::size_t(ref)]) // a container that holds itself
                notAPropertyList();
            onPath_[std::size_t(ref)] = true;
            Value result;
            if (type == 0xA) {
                Value::Array items;
                items.reserve(std::size_t(n));
                for (std::uint64_t i = 0; i < n; ++i)
                    items.push_back(object(bigEndian(p + i * refSize_, refSize_), depth + 1));
                result = Value(std::move(items));
            } else {
                Dictionary dict;
                for (std::uint64_t i = 0; i < n; ++i) {
                    QString key = string(bigEndian(p + i * refSize_, refSize_), depth + 1);
                    dict.set(key, object(bigEndian(p + (n + i) * refSize_, refSize_), depth + 1));
                }
                result = Value(std::move(dict));
            }
            onPath_[std::size_t(ref)] = false;
            return result;
        }
        default: // UIDs, sets and unknown markers
            notAPropertyList();
        }
    }

    const unsigned char* data_;
    std::uint64_t size_;
    unsigned offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objectCount_ = 0, tableOffset_ = 0;
    std::vector<bool> onPath_;
    std::int64_t nodes_ = 0, payload_ = 0;
};

// ---- XML reader ---------------------------------------------------------------------------

struct PlistDeleter {
    void operator()(void* node) const { plist_free(plist_t(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Walks the XML text the way libplist reads it (comments, CDATA, declarations skipped),
// rejects nesting deeper than maxDepth and notes, in document order, which integers were
// written without a minus sign.
std::vector<bool> scanXml(const QByteArray& bytes) {
    std::vector<bool> unsignedIntegers;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    auto startsWith = [&](const char* at, const char* text) {
        const std::size_t n = std::strlen(text);
        return std::size_t(end - at) >= n && std::memcmp(at, text, n) == 0;
    };
    auto skipPast = [&](const char* at, const char* text) {
        const std::size_t n = std::strlen(text);
        for (; std::size_t(end - at) >= n; ++at)
            if (std::memcmp(at, text, n) == 0)
                return at + n;
        return end;
    };
    int depth = 0;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)));
        if (!p)
            break;
        if (startsWith(p, "<!--")) {
            p = skipPast(p + 4, "-->");
            continue;
        }
        if (startsWith(p, "<![CDATA[")) {
            p = skipPast(p + 9, "]]>");
            continue;
        }
        if (startsWith(p, "<?") || startsWith(p, "<!")) {
            p = skipPast(p + 2, ">");
            continue;
        }
        const bool closing = p + 1 < end && p[1] == '/';
        const char* name = p + (closing ? 2 : 1);
        const char* nameEnd = name;
        while (nameEnd < end && *nameEnd != '>' && *nameEnd != '/' && *nameEnd != ' ' &&
               *nameEnd != '\t' && *nameEnd != '\r' && *nameEnd != '\n')
            ++nameEnd;
        const char* tagEnd =
            static_cast<const char*>(std::memchr(nameEnd, '>', std::size_t(end - nameEnd)));
        if (!tagEnd)
            break;
        const bool selfClosing = tagEnd[-1] == '/';
        const QByteArray tag(name, nameEnd - name);
        const bool container = tag == "array" || tag == "dict";
        if (closing && container) {
            --depth;
        } else if (!closing && !selfClosing && container) {
            if (++depth > maxDepth)
                notAPropertyList();
        } else if (!closing && tag == "integer") {
            const char* text = tagEnd + 1;
            while (text < end && (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n'))
                ++text;
            unsignedIntegers.push_back(!selfClosing && text < end && *text >= '0' && *text <= '9');
        }
        p = tagEnd + 1;
    }
    return unsignedIntegers;
}

class XmlConverter {
public:
    explicit XmlConverter(std::vector<bool> unsignedIntegers)
        : unsigned_(std::move(unsignedIntegers)) {}

    // Counts the integers of the tree, so the scan is trusted only when it saw the same ones.
    static std::size_t integerCount(plist_t node, int depth) {
        if (depth > maxDepth)
            notAPropertyList();
        switch (plist_get_node_type(node)) {
        case PLIST_UINT:
            return 1;
        case PLIST_ARRAY: {
            std::size_t n = 0;
            for (uint32_t i = 0, size = plist_array_get_size(node); i < size; ++i)
                n += integerCount(plist_array_get_item(node, i), depth + 1);
            return n;
        }
        case PLIST_DICT: {
            std::size_t n = 0;
            forEachEntry(node, [&](const char*, plist_t v) { n += integerCount(v, depth + 1); });
            return n;
        }
        default:
            return 0;
        }
    }

    Value convert(plist_t node, int depth) {
        if (depth > maxDepth)
            notAPropertyList();
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            const bool isUnsigned = next_ < unsigned_.size() && unsigned_[next_];
            ++next_;
            if (isUnsigned)
                return Value(std::uint64_t(v));
            return Value(std::int64_t(v));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return Value(QString::fromUtf8(s, qsizetype(length)));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* d = plist_get_data_ptr(node, &length);
            return Value(QByteArray(d, qsizetype(length)));
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            const auto date = dateFromReferenceSeconds(double(sec) + double(usec) / 1e6);
            if (!date)
                notAPropertyList();
            return Value(*date);
        }
        case PLIST_ARRAY: {
            Value::Array items;
            const uint32_t size = plist_array_get_size(node);
            items.reserve(size);
            for (uint32_t i = 0; i < size; ++i)
                items.push_back(convert(plist_array_get_item(node, i), depth + 1));
            return Value(std::move(items));
        }
        case PLIST_DICT: {
            Dictionary dict;
            forEachEntry(node, [&](const char* key, plist_t v) {
                dict.set(QString::fromUtf8(key), convert(v, depth + 1));
            });
            return Value(std::move(dict));
        }
        default:
            notAPropertyList();
        }
    }

    void ignoreScan() { unsigned_.clear(); }

private:
    template <class F> static void forEachEntry(plist_t dict, F f) {
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(dict, &iter);
        if (!iter)
            return;
        std::unique_ptr<void, decltype(&std::free)> iterGuard(iter, &std::free);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(dict, iter, &key, &value);
            std::unique_ptr<char, decltype(&std::free)> keyGuard(key, &std::free);
            if (!value)
                break;
            f(key ? key : "", value);
        }
    }

    std::vector<bool> unsigned_;
    std::size_t next_ = 0;
};

Value parseXml(const QByteArray& bytes) {
    if (bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        notAPropertyList();
    std::vector<bool> unsignedIntegers = scanXml(bytes);
    plist_t raw = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &raw);
    if (!raw)
        notAPropertyList();
    PlistPtr root(raw);
    const bool scanMatches = XmlConverter::integerCount(raw, 0) == unsignedIntegers.size();
    XmlConverter converter(std::move(unsignedIntegers));
    if (!scanMatches)
        converter.ignoreScan();
    return converter.convert(raw, 0);
}

// ---- writer -------------------------------------------------------------------------------

[[noreturn]] void cannotWrite(const CodingPath& path, const QString& why) {
    throw EncodingError(path, why);
}

std::string utf8WithoutNul(const QString& text, const CodingPath& path) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.contains('\0'))
        cannotWrite(path, QStringLiteral("Property list strings cannot contain a null character."));
    return utf8.toStdString();
}

PlistPtr toNode(const Value& value, CodingPath& path) {
    switch (value.type()) {
    case Value::Type::Null:
        cannotWrite(path, QStringLiteral("Property lists cannot hold a null value."));
    case Value::Type::Bool:
        return PlistPtr(plist_new_bool(value.toBool() ? 1 : 0));
    case Value::Type::Integer:
        // libplist writes every integer as signed 64-bit (negative values in two's complement).
        if (value.isUnsignedBig())
            cannotWrite(
                path,
                QStringLiteral("Integer %1 is too large for a property list.").arg(value.toUInt()));
        return PlistPtr(plist_new_uint(std::uint64_t(value.toInt())));
    case Value::Type::Real:
        return PlistPtr(plist_new_real(value.toReal()));
    case Value::Type::String:
        return PlistPtr(plist_new_string(utf8WithoutNul(value.toString(), path).c_str()));
    case Value::Type::Data: {
        const QByteArray& d = value.toData();
        return PlistPtr(plist_new_data(d.constData(), uint64_t(d.size())));
    }
    case Value::Type::Date: {
        const double seconds = referenceSeconds(value.toDate());
        const double whole = std::floor(seconds);
        if (!value.toDate().isValid() || whole < std::numeric_limits<int32_t>::min() ||
            whole > std::numeric_limits<int32_t>::max())
            cannotWrite(path, QStringLiteral("Date %1 is outside the range a property list holds.")
                                  .arg(value.toDate().toString(Qt::ISODate)));
        const auto usec = int32_t(std::lround((seconds - whole) * 1e6));
        return PlistPtr(plist_new_date(int32_t(whole), usec));
    }
    case Value::Type::Array: {
        PlistPtr array(plist_new_array());
        int index = 0;
        for (const Value& item : value.toArray()) {
            path.push_back(CodingKey::index(index++));
            PlistPtr child = toNode(item, path);
            path.pop_back();
            plist_array_append_item(array.get(), child.release());
        }
        return array;
    }
    case Value::Type::Dictionary: {
        PlistPtr dict(plist_new_dict());
        for (const auto& [key, item] : value.toDictionary()) {
            path.push_back(CodingKey::key(key));
            const std::string keyText = utf8WithoutNul(key, path);
            PlistPtr child = toNode(item, path);
            path.pop_back();
            plist_dict_set_item(dict.get(), keyText.c_str(), child.release());
        }
        return dict;
    }
    }
    cannotWrite(path, QStringLiteral("Unknown value."));
}

} // namespace

QByteArray serialize(const Value& value, Format format) {
    CodingPath path;
    PlistPtr root = toNode(value, path);
    char* out = nullptr; // libplist 2.2 writes nothing unless this starts out null
    uint32_t length = 0;
    if (format == Format::binary)
        plist_to_bin(root.get(), &out, &length);
    else
        plist_to_xml(root.get(), &out, &length);
    if (!out)
        cannotWrite({}, QStringLiteral("The property list could not be written."));
    QByteArray bytes(out, qsizetype(length));
    if (format == Format::binary)
        plist_to_bin_free(out);
    else
        plist_to_xml_free(out);
    return bytes;
}

Value parse(const QByteArray& bytes, Format* detected) {
    if (bytes.startsWith("bplist")) {
        if (detected)
            *detected = Format::binary;
        return BinaryReader(bytes).read();
    }
    if (detected)
        *detected = Format::xml;
    return parseXml(bytes);
}

} // namespace platform::plist
