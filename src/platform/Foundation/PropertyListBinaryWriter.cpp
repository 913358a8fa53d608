#include "PropertyListFormat.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>

// The binary property-list writer. Equal values are written once and referred to from every
// place they stand, as other writers do: equal strings, numbers, dates and data, and also equal
// arrays and dictionaries (same elements in the same order), which makes repeated colours and
// empty lists of a document cost a reference each. Objects are numbered from the top object
// down, keys before values, so the top object is object 0.
//
// A reader copies a shared array or dictionary into every place that refers to it, so a file
// may not refer to them more than its size admits (expansionBudget). Where the shared form would
// take more, the value is written with each array and dictionary as often as it stands: that
// form takes at most 32 bytes a byte once read (each element takes at least a reference byte,
// each object its marker and offset), within the budget of any size.

namespace platform::plist::detail {

namespace {

void appendBigEndian(QByteArray& out, std::uint64_t value, unsigned bytes) {
    for (int shift = int(bytes - 1) * 8; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

// The fewest of 1, 2, 4 or 8 bytes that hold `value`.
unsigned bytesFor(std::uint64_t value) {
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFF)
        return 4;
    return 8;
}

unsigned log2Of(unsigned bytes) {
    return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
}

// A marker with its element count (written after it when 15 or more).
void appendMarker(QByteArray& out, marker::Kind kind, std::uint64_t count) {
    if (count < marker::countFollows) {
        out += char(marker::make(kind, unsigned(count)));
        return;
    }
    out += char(marker::make(kind, marker::countFollows));
    const unsigned n = bytesFor(count);
    out += char(marker::make(marker::integer, log2Of(n)));
    appendBigEndian(out, count, n);
}

class BinaryWriter {
public:
    explicit BinaryWriter(bool shareContainers) : shareContainers_(shareContainers) {}

    QByteArray write(const Value& root) {
        CodingPath path;
        top_ = intern(root, path, 0);
        objectOf_.assign(nodes_.size(), unnumbered);
        number(top_);
        return assemble();
    }

    // What the written value takes once read, as the reader counts it.
    std::uint64_t decodedCost() const {
        // Nodes come after the nodes they hold.
        std::vector<std::uint64_t> expanded(nodes_.size(), 0);
        std::uint64_t shared = 0; // text and data, read once
        for (std::size_t id = 0; id < nodes_.size(); ++id) {
            const Node& node = nodes_[id];
            if (!node.container) {
                shared = saturatingAdd(shared, node.cost);
                continue;
            }
            std::uint64_t cost = node.cost;
            for (std::uint32_t child : node.children)
                cost = saturatingAdd(cost, expanded[child]);
            expanded[id] = cost;
        }
        return saturatingAdd(saturatingAdd(topCost, expanded[top_]), shared);
    }

private:
    // One distinct object: a scalar's complete bytes, or a container's marker and the distinct
    // objects it holds (for a dictionary: its keys, then its values), and what the object itself
    // takes once read.
    struct Node {
        QByteArray bytes;
        bool container = false;
        std::vector<std::uint32_t> children;
        std::uint64_t cost = 0;
    };

    std::uint32_t intern(const Value& value, CodingPath& path, int depth) {
        if (depth > maxDepth)
            cannotWrite(
                path,
                QStringLiteral("The value is nested more than %1 levels deep.").arg(maxDepth));
        switch (value.type()) {
        case Value::Type::Array: {
            const Value::Array& items = value.toArray();
            Node node{{}, true, {}, arrayCost(items.size())};
            appendMarker(node.bytes, marker::array, items.size());
            node.children.reserve(items.size());
            int index = 0;
            for (const Value& item : items) {
                path.push_back(CodingKey::index(index++));
                node.children.push_back(intern(item, path, depth + 1));
                path.pop_back();
            }
            return unique(std::move(node));
        }
        case Value::Type::Dictionary: {
            const Dictionary& dict = value.toDictionary();
            Node node{{}, true, {}, dictionaryCost(dict.size())};
            appendMarker(node.bytes, marker::dictionary, dict.size());
            node.children.resize(2 * dict.size());
            std::size_t i = 0;
            for (const auto& [key, item] : dict) {
                path.push_back(CodingKey::key(key));
                node.children[i] = scalar(Value(key), path);
                node.children[dict.size() + i] = intern(item, path, depth + 1);
                path.pop_back();
                ++i;
            }
            return unique(std::move(node));
        }
        default:
            return scalar(value, path);
        }
    }

    std::uint32_t scalar(const Value& value, const CodingPath& path = {}) {
        Node node;
        QByteArray& out = node.bytes;
        switch (value.type()) {
        case Value::Type::Null:
            cannotWrite(path, QStringLiteral("Property lists cannot hold a null value."));
        case Value::Type::Bool:
            out += char(value.toBool() ? marker::boolTrue : marker::boolFalse);
            break;
        case Value::Type::Integer:
            appendInteger(out, value);
            break;
        case Value::Type::Real: {
            out += char(marker::real64);
            std::uint64_t bits;
            const double d = value.toReal();
            std::memcpy(&bits, &d, 8);
            appendBigEndian(out, bits, 8);
            break;
        }
        case Value::Type::Date: {
            const double seconds = value.dateSeconds();
            if (!isDateInRange(seconds))
                cannotWrite(path, QStringLiteral("The date is outside the range a property list "
                                                 "holds (285,000 years from 2001)."));
            out += char(marker::dateReal64);
            std::uint64_t bits;
            std::memcpy(&bits, &seconds, 8);
            appendBigEndian(out, bits, 8);
            break;
        }
        case Value::Type::Data: {
            const QByteArray& d = value.toData();
            appendMarker(out, marker::data, std::uint64_t(d.size()));
            out += d;
            node.cost = dataCost(std::uint64_t(d.size()));
            break;
        }
        case Value::Type::String: {
            const QString& text = value.toString();
            if (const std::optional<qsizetype> at = unpairedSurrogate(text))
                cannotHoldSurrogate(path, text, *at);
            appendString(out, text);
            node.cost = textCost(std::uint64_t(text.size()));
            break;
        }
        case Value::Type::Array:
        case Value::Type::Dictionary:
            Q_UNREACHABLE();
        }
        return unique(std::move(node));
    }

    // As other writers do: unsigned values in the fewest of 1, 2 or 4 bytes, other values
    // below 2^63 and every negative value in 8 bytes, larger unsigned values in 16.
    static void appendInteger(QByteArray& out, const Value& value) {
        if (value.isUnsignedBig()) {
            out += char(marker::make(marker::integer, 4));
            appendBigEndian(out, 0, 8);
            appendBigEndian(out, value.toUInt(), 8);
            return;
        }
        const std::int64_t i = value.toInt();
        const unsigned n = i < 0 || i > 0xFFFFFFFF ? 8 : bytesFor(std::uint64_t(i));
        out += char(marker::make(marker::integer, log2Of(n)));
        appendBigEndian(out, std::uint64_t(i), n);
    }

    // ASCII text in one byte a character; any other text in UTF-16 units.
    static void appendString(QByteArray& out, const QString& text) {
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            appendMarker(out, marker::asciiString, std::uint64_t(text.size()));
            out += text.toLatin1();
            return;
        }
        appendMarker(out, marker::utf16String, std::uint64_t(text.size()));
        out.reserve(out.size() + 2 * text.size());
        for (QChar c : text) {
            out += char(c.unicode() >> 8);
            out += char(c.unicode() & 0xFF);
        }
    }

    // The id of an equal node seen before, or of this one, newly added; an array or dictionary
    // always newly added where containers are not shared.
    std::uint32_t unique(Node node) {
        if (node.container && !shareContainers_) {
            const auto id = std::uint32_t(nodes_.size());
            nodes_.push_back(std::move(node));
            return id;
        }
        QByteArray key = node.bytes;
        if (node.container) {
            key.reserve(key.size() + qsizetype(4 * node.children.size()));
            for (std::uint32_t child : node.children)
                appendBigEndian(key, child, 4);
        }
        auto& table = node.container ? containers_ : scalars_;
        const auto found = table.constFind(key);
        if (found != table.constEnd())
            return *found;
        const auto id = std::uint32_t(nodes_.size());
        table.insert(key, id);
        nodes_.push_back(std::move(node));
        return id;
    }

    // Object numbers in the order of a walk from the top object, keys before values.
    void number(std::uint32_t id) {
        if (objectOf_[id] != unnumbered)
            return;
        objectOf_[id] = std::uint32_t(order_.size());
        order_.push_back(id);
        for (std::uint32_t child : nodes_[id].children)
            number(child);
    }

    QByteArray assemble() const {
        const std::uint64_t count = order_.size();
        // Sizes as other writers choose them: from the object count and the table's offset.
        const unsigned refSize = bytesFor(count);
        QByteArray out(binaryMagic, binaryHeaderSize);
        std::vector<std::uint64_t> offsets;
        offsets.reserve(order_.size());
        for (std::uint32_t id : order_) {
            offsets.push_back(std::uint64_t(out.size()));
            const Node& node = nodes_[id];
            out += node.bytes;
            for (std::uint32_t child : node.children)
                appendBigEndian(out, objectOf_[child], refSize);
        }
        const auto tableOffset = std::uint64_t(out.size());
        const unsigned offsetSize = bytesFor(tableOffset);
        for (std::uint64_t offset : offsets)
            appendBigEndian(out, offset, offsetSize);
        out += QByteArray(6, '\0'); // unused, sort version
        out += char(offsetSize);
        out += char(refSize);
        appendBigEndian(out, count, 8);
        appendBigEndian(out, 0, 8); // the top object
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

    static constexpr std::uint32_t unnumbered = std::numeric_limits<std::uint32_t>::max();
    bool shareContainers_;
    std::uint32_t top_ = 0;
    std::vector<Node> nodes_;
    QHash<QByteArray, std::uint32_t> scalars_, containers_;
    std::vector<std::uint32_t> objectOf_;
    std::vector<std::uint32_t> order_;
};

} // namespace

QByteArray writeBinary(const Value& value) {
    BinaryWriter shared(true);
    QByteArray bytes = shared.write(value);
    if (shared.decodedCost() <= expansionBudget(std::uint64_t(bytes.size())))
        return bytes;
    return BinaryWriter(false).write(value);
}

} // namespace platform::plist::detail
