#include "PropertyListFormat.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

// The binary property-list reader. Every offset, count and object reference is checked against
// the buffer before it is used, so truncated, random or crafted bytes end in an error, never in
// a read out of bounds.
//
// Objects may be shared: an array or dictionary referred to from many places becomes a copy in
// each (text and data share one buffer, as Qt's strings and byte arrays do). A first
// pass walks the object graph once per object, checks every object, refuses cycles and nesting
// deeper than maxDepth, and adds up what the decoded tree would take in memory, up to the
// budget of a file of its size (expansionBudget). Only a graph within the budget is built, in a
// second pass, so a small file of shared references is refused in time linear in its size,
// before anything is allocated for it.
//
// Text is refused where no writer would have written it and none could write it back: bytes
// above 127 in ASCII text, and UTF-16 text with a surrogate that is not one of a pair.

namespace platform::plist::detail {

namespace {

std::uint64_t bigEndian(const unsigned char* p, unsigned n) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

template <class T> T bitsAs(std::uint64_t bits) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    T value;
    if constexpr (sizeof(T) == 4) {
        const auto narrow = std::uint32_t(bits);
        std::memcpy(&value, &narrow, 4);
    } else {
        std::memcpy(&value, &bits, 8);
    }
    return value;
}

class BinaryReader {
public:
    explicit BinaryReader(const QByteArray& bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.constData())),
          size_(std::uint64_t(bytes.size())), budget_(expansionBudget(size_)) {}

    Value read() {
        readTrailer();
        const std::uint64_t containers = measure(top_, 0); // counts text and data as it goes
        if (saturatingAdd(saturatingAdd(topCost, containers), sharedCost_) > budget_)
            tooLarge();
        return build(top_);
    }

private:
    // The kind of an object and where its contents lie.
    struct Object {
        marker::Kind kind;
        unsigned info;       // the marker's low four bits
        std::uint64_t count; // elements, bytes or UTF-16 units
        std::uint64_t body;  // offset of the contents (scalar bytes or references)
    };

    // What the first pass learned about an object.
    struct Measure {
        enum State : std::uint8_t { unvisited, onPath, done };
        std::uint64_t cost = 0;   // heap bytes of each copy of a container, at most the budget
        std::uint16_t height = 0; // levels of containers below it
        State state = unvisited;
    };

    void readTrailer() {
        if (size_ < binaryHeaderSize + 1 + binaryTrailerSize ||
            std::memcmp(data_, binaryMagic, binaryHeaderSize) != 0)
            notAPropertyList(QStringLiteral("The data does not begin with “bplist00”."));
        const unsigned char* trailer = data_ + size_ - binaryTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objectCount_ = bigEndian(trailer + 8, 8);
        top_ = bigEndian(trailer + 16, 8);
        tableOffset_ = bigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            corrupt(QStringLiteral("offset size (%1) or reference size (%2): each is from 1 to "
                                   "8 bytes")
                        .arg(offsetSize_)
                        .arg(refSize_));
        if (objectCount_ == 0 || top_ >= objectCount_)
            corrupt(QStringLiteral("top object (%1) or object count (%2): the top object is "
                                   "one of the objects, numbered from 0")
                        .arg(top_)
                        .arg(objectCount_));
        // The offset table lies between the objects and the trailer.
        const std::uint64_t tableEnd = size_ - binaryTrailerSize;
        if (tableOffset_ < binaryHeaderSize + 1 || tableOffset_ > tableEnd ||
            objectCount_ > (tableEnd - tableOffset_) / offsetSize_)
            corrupt(QStringLiteral("offset table (%1 offsets of %2 bytes from byte %3): it lies "
                                   "between byte %4 and the trailer at byte %5")
                        .arg(objectCount_)
                        .arg(offsetSize_)
                        .arg(tableOffset_)
                        .arg(binaryHeaderSize + 1)
                        .arg(tableEnd));
        measures_.assign(std::size_t(objectCount_), Measure{});
    }

    [[noreturn]] static void corrupt(const QString& what) {
        notAPropertyList(QStringLiteral("The binary property list has an invalid %1.").arg(what));
    }
    [[noreturn]] static void corrupt(const char* what) { corrupt(QLatin1String(what)); }

    [[noreturn]] static void tooDeep() {
        corrupt(QStringLiteral("nesting (deeper than %1 levels)").arg(maxDepth));
    }

    [[noreturn]] void tooLarge() const {
        notAPropertyList(QStringLiteral("The property list would take more than %1 MB of memory "
                                        "once read, the most a property list of %2 bytes may "
                                        "take.")
                             .arg(budget_ >> 20)
                             .arg(size_));
    }

    // Bytes [pos, pos + n) must lie inside the object area.
    const unsigned char* take(std::uint64_t pos, std::uint64_t n) const {
        if (pos > tableOffset_ || n > tableOffset_ - pos)
            corrupt(QStringLiteral("object size (%1 bytes from byte %2, where the objects end at "
                                   "byte %3)")
                        .arg(n)
                        .arg(pos)
                        .arg(tableOffset_));
        return data_ + pos;
    }

    void checkReference(std::uint64_t ref) const {
        if (ref >= objectCount_)
            corrupt(QStringLiteral("object reference (%1, where the objects are numbered from 0 "
                                   "to %2)")
                        .arg(ref)
                        .arg(objectCount_ - 1));
    }

    std::uint64_t offsetOf(std::uint64_t ref) const {
        checkReference(ref);
        const std::uint64_t offset =
            bigEndian(data_ + tableOffset_ + ref * offsetSize_, offsetSize_);
        if (offset < binaryHeaderSize || offset >= tableOffset_)
            corrupt(QStringLiteral("object offset (object %1 at byte %2, where the objects lie "
                                   "from byte %3 to byte %4)")
                        .arg(ref)
                        .arg(offset)
                        .arg(binaryHeaderSize)
                        .arg(tableOffset_ - 1));
        return offset;
    }

    // Reads the marker of object `ref` and checks that its contents lie inside the object area.
    Object object(std::uint64_t ref) const {
        std::uint64_t pos = offsetOf(ref);
        const unsigned char byte = *take(pos, 1);
        ++pos;
        Object o{marker::Kind(byte >> 4), byte & 0xFu, 0, pos};
        std::uint64_t unit = 0; // bytes per counted element
        switch (o.kind) {
        case marker::simple:
            if (byte != marker::boolFalse && byte != marker::boolTrue)
                corrupt("marker (null and fill bytes hold no value)");
            return o;
        case marker::integer:
            if (o.info > 4)
                corrupt(QStringLiteral("integer size (2^%1 bytes at byte %2, where integers take "
                                       "1, 2, 4, 8 or 16)")
                            .arg(o.info)
                            .arg(pos - 1));
            take(pos, std::uint64_t(1) << o.info);
            return o;
        case marker::real:
            if (byte != marker::real64 && byte != marker::real32)
                corrupt(QStringLiteral("real size (2^%1 bytes at byte %2, where reals take 4 or "
                                       "8)")
                            .arg(o.info)
                            .arg(pos - 1));
            take(pos, std::uint64_t(1) << o.info);
            return o;
        case marker::date:
            if (byte != marker::dateReal64)
                corrupt(QStringLiteral("date size (2^%1 bytes at byte %2, where dates take 8)")
                            .arg(o.info)
                            .arg(pos - 1));
            take(pos, 8);
            return o;
        case marker::data:
        case marker::asciiString:
            unit = 1;
            break;
        case marker::utf16String:
            unit = 2;
            break;
        case marker::array:
            unit = refSize_;
            break;
        case marker::dictionary:
            unit = std::uint64_t(2) * refSize_;
            break;
        default: // UIDs, sets and unknown markers
            corrupt("marker");
        }
        o.count = count(o.info, o.body);
        const std::uint64_t fit = (tableOffset_ - std::min(o.body, tableOffset_)) / unit;
        if (o.count > fit)
            corrupt(QStringLiteral("element count (%1 at byte %2, where at most %3 fit before the "
                                   "objects end)")
                        .arg(o.count)
                        .arg(pos - 1)
                        .arg(fit));
        return o;
    }

    // The element count of a marker; advances pos past a count that follows the marker.
    std::uint64_t count(unsigned info, std::uint64_t& pos) const {
        if (info != marker::countFollows)
            return info;
        const unsigned char byte = *take(pos, 1);
        if ((byte >> 4) != marker::integer || (byte & 0xF) > 3)
            corrupt(QStringLiteral("element count (at byte %1, where an integer of 1, 2, 4 or 8 "
                                   "bytes follows the marker)")
                        .arg(pos));
        const unsigned n = 1u << (byte & 0xF);
        const std::uint64_t value = bigEndian(take(pos + 1, n), n);
        pos += 1 + n;
        return value;
    }

    std::uint64_t reference(const Object& o, std::uint64_t index) const {
        return bigEndian(data_ + o.body + index * refSize_, refSize_);
    }

    // ---- first pass ----

    std::uint64_t measure(std::uint64_t ref, int depth) {
        if (depth > maxDepth)
            tooDeep();
        checkReference(ref);
        Measure& m = measures_[std::size_t(ref)];
        if (m.state == Measure::done) {
            if (depth + m.height > maxDepth)
                tooDeep();
            return m.cost;
        }
        if (m.state == Measure::onPath)
            corrupt("container (it holds itself)");
        const Object o = object(ref);
        m.state = Measure::onPath;
        std::uint64_t cost = 0;
        int height = 0;
        auto add = [&](std::uint64_t bytes) {
            cost = saturatingAdd(cost, bytes);
            if (saturatingAdd(cost, sharedCost_) > budget_)
                tooLarge();
        };
        // Text and data are read once and shared by every place that refers to them.
        auto addShared = [&](std::uint64_t bytes) {
            sharedCost_ = saturatingAdd(sharedCost_, bytes);
            if (saturatingAdd(cost, sharedCost_) > budget_)
                tooLarge();
        };
        auto child = [&](std::uint64_t childRef) {
            add(measure(childRef, depth + 1));
            height = std::max(height, measures_[std::size_t(childRef)].height + 1);
        };
        switch (o.kind) {
        case marker::simple:
        case marker::integer:
        case marker::real:
        case marker::date:
            scalar(o); // checks the value
            break;
        case marker::data:
            addShared(dataCost(o.count));
            break;
        case marker::asciiString:
            checkAscii(o);
            addShared(textCost(o.count));
            break;
        case marker::utf16String:
            checkUtf16(o);
            addShared(textCost(o.count));
            break;
        case marker::array:
            add(arrayCost(o.count));
            for (std::uint64_t i = 0; i < o.count; ++i)
                child(reference(o, i));
            break;
        case marker::dictionary:
            add(dictionaryCost(o.count));
            for (std::uint64_t i = 0; i < o.count; ++i) {
                const std::uint64_t key = reference(o, i);
                const marker::Kind keyKind = object(key).kind;
                if (keyKind != marker::asciiString && keyKind != marker::utf16String)
                    corrupt("dictionary key (not a string)");
                child(key);
                child(reference(o, o.count + i));
            }
            break;
        default:
            corrupt("marker");
        }
        // Containers are copied into every place that refers to them.
        m.cost = cost;
        m.height = std::uint16_t(height);
        m.state = Measure::done;
        return cost;
    }

    void checkAscii(const Object& o) const {
        const unsigned char* p = data_ + o.body;
        const auto* high = std::find_if(p, p + o.count, [](unsigned char c) { return c >= 0x80; });
        if (high != p + o.count)
            corrupt(QStringLiteral("ASCII string (byte %1 is 0x%2, where ASCII ends at 0x7F)")
                        .arg(o.body + std::uint64_t(high - p))
                        .arg(QString::number(*high, 16).toUpper()));
    }

    // Surrogates only in pairs, a high one and then a low one.
    void checkUtf16(const Object& o) const {
        const unsigned char* p = data_ + o.body;
        auto unit = [&](std::uint64_t i) { return char16_t((p[2 * i] << 8) | p[2 * i + 1]); };
        for (std::uint64_t i = 0; i < o.count; ++i) {
            const char16_t c = unit(i);
            if (QChar::isHighSurrogate(c) && i + 1 < o.count && QChar::isLowSurrogate(unit(i + 1)))
                ++i;
            else if (QChar::isSurrogate(c))
                corrupt(QStringLiteral("UTF-16 string (the surrogate U+%1 at byte %2 is not one "
                                       "of a pair)")
                            .arg(QString::number(c, 16).toUpper())
                            .arg(o.body + 2 * i));
        }
    }

    // ---- second pass ----

    Value build(std::uint64_t ref) {
        const Object o = object(ref);
        switch (o.kind) {
        case marker::array:
            return readArray(o);
        case marker::dictionary:
            return readDictionary(o);
        case marker::data:
        case marker::asciiString:
        case marker::utf16String: {
            auto [it, added] = shared_.try_emplace(ref);
            if (added)
                it->second = scalar(o);
            return it->second;
        }
        default:
            return scalar(o);
        }
    }

    Value scalar(const Object& o) const {
        switch (o.kind) {
        case marker::simple:
            return Value(o.info == (marker::boolTrue & 0xF));
        case marker::integer:
            return readInteger(o);
        case marker::real:
            return readReal(o);
        case marker::date:
            return readDate(o);
        case marker::data:
            return Value(
                QByteArray(reinterpret_cast<const char*>(data_ + o.body), qsizetype(o.count)));
        case marker::asciiString:
            return Value(QString::fromLatin1(reinterpret_cast<const char*>(data_ + o.body),
                                             qsizetype(o.count)));
        case marker::utf16String:
            return Value(readUtf16(o));
        default:
            corrupt("marker");
        }
    }

    Value readInteger(const Object& o) const {
        const unsigned n = 1u << o.info;
        const unsigned char* p = data_ + o.body;
        if (n <= 8) // 1, 2 and 4 byte integers are unsigned, 8 byte ones signed
            return Value(std::int64_t(bigEndian(p, n)));
        // 16 bytes: an unsigned value above INT64_MAX, or a sign-extended negative one.
        const std::uint64_t high = bigEndian(p, 8), low = bigEndian(p + 8, 8);
        if (high == 0)
            return Value(low);
        if (high == ~std::uint64_t(0) && (low >> 63))
            return Value(std::int64_t(low));
        corrupt("integer (beyond 64 bits)");
    }

    Value readReal(const Object& o) const {
        if (o.info == 2)
            return Value(double(bitsAs<float>(bigEndian(data_ + o.body, 4))));
        return Value(bitsAs<double>(bigEndian(data_ + o.body, 8)));
    }

    Value readDate(const Object& o) const {
        const double seconds = bitsAs<double>(bigEndian(data_ + o.body, 8));
        if (!isDateInRange(seconds))
            corrupt("date");
        return Value::date(seconds);
    }

    // UTF-16 units exactly as stored; the first pass refused unpaired surrogates.
    QString readUtf16(const Object& o) const {
        QString s(qsizetype(o.count), Qt::Uninitialized);
        const unsigned char* p = data_ + o.body;
        QChar* out = s.data();
        for (std::uint64_t i = 0; i < o.count; ++i)
            out[i] = QChar(char16_t((p[2 * i] << 8) | p[2 * i + 1]));
        return s;
    }

    Value readArray(const Object& o) {
        Value::Array items;
        items.reserve(std::size_t(o.count));
        for (std::uint64_t i = 0; i < o.count; ++i)
            items.push_back(build(reference(o, i)));
        return Value(std::move(items));
    }

    Value readDictionary(const Object& o) {
        std::vector<Dictionary::Entry> entries;
        entries.reserve(std::size_t(o.count));
        for (std::uint64_t i = 0; i < o.count; ++i) {
            const Value key = build(reference(o, i));
            entries.emplace_back(key.toString(), build(reference(o, o.count + i)));
        }
        return Value(Dictionary::withEntries(std::move(entries)));
    }

    const unsigned char* data_;
    std::uint64_t size_;
    std::uint64_t budget_;
    unsigned offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objectCount_ = 0, top_ = 0, tableOffset_ = 0;
    std::vector<Measure> measures_;
    std::uint64_t sharedCost_ = 0;                    // of text and data, counted once
    std::unordered_map<std::uint64_t, Value> shared_; // text and data read so far, by object
};

} // namespace

Value readBinary(const QByteArray& bytes) {
    return BinaryReader(bytes).read();
}

} // namespace platform::plist::detail
