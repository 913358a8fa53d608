#pragma once

#include <platform/AppleEvents/AEDescriptor.h>

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

namespace captureone {

// The roles of a collection as an option set over the bits of rawValue: isCapture 1,
// isSelects 2, isOutput 4, isTrash 8, isFavorite 16.
class CollectionType {
public:
    static const CollectionType isCapture;
    static const CollectionType isSelects;
    static const CollectionType isOutput;
    static const CollectionType isTrash;
    static const CollectionType isFavorite;

    constexpr CollectionType() = default;
    constexpr explicit CollectionType(std::int64_t rawValue) : rawValue_(rawValue) {}
    // The union of the members; empty for none.
    constexpr CollectionType(std::initializer_list<CollectionType> members) {
        for (CollectionType member : members)
            rawValue_ |= member.rawValue_;
    }

    constexpr std::int64_t rawValue() const { return rawValue_; }
    constexpr void setRawValue(std::int64_t rawValue) { rawValue_ = rawValue; }

    constexpr CollectionType unionWith(CollectionType other) const {
        return CollectionType(rawValue_ | other.rawValue_);
    }
    constexpr CollectionType intersection(CollectionType other) const {
        return CollectionType(rawValue_ & other.rawValue_);
    }
    constexpr CollectionType symmetricDifference(CollectionType other) const {
        return CollectionType(rawValue_ ^ other.rawValue_);
    }
    constexpr CollectionType subtracting(CollectionType other) const {
        return CollectionType(rawValue_ & ~other.rawValue_);
    }
    constexpr void formUnion(CollectionType other) { rawValue_ |= other.rawValue_; }
    constexpr void formIntersection(CollectionType other) { rawValue_ &= other.rawValue_; }
    constexpr void formSymmetricDifference(CollectionType other) { rawValue_ ^= other.rawValue_; }
    constexpr void subtract(CollectionType other) { rawValue_ &= ~other.rawValue_; }

    // Adds the member: whether it was new, and the member as it now stands in the set.
    std::pair<bool, CollectionType> insert(CollectionType member);
    // Removes the member; gives the part of it that was in the set, or nothing.
    std::optional<CollectionType> remove(CollectionType member);
    // Adds the member; gives the part of it that was already in the set, or nothing.
    std::optional<CollectionType> update(CollectionType member);

    constexpr bool contains(CollectionType member) const {
        return (rawValue_ & member.rawValue_) == member.rawValue_;
    }
    constexpr bool isSubset(CollectionType other) const {
        return (rawValue_ & other.rawValue_) == rawValue_;
    }
    constexpr bool isSuperset(CollectionType other) const { return other.isSubset(*this); }
    constexpr bool isDisjoint(CollectionType other) const {
        return (rawValue_ & other.rawValue_) == 0;
    }
    constexpr bool isEmpty() const { return rawValue_ == 0; }

    // rawValue in base 2 without leading zeros: "1001"; "0" for 0; "-101" for -5.
    QString binaryValue() const;
    // "Collection Type " and one glyph per member, set or not set.
    QString description() const;

    // A list of five booleans, one per member in order; other bits are not sent.
    platform::AEDescriptor descriptor() const;
    // The booleans of items 1 to 5 set the members; nothing when one of them is missing.
    static std::optional<CollectionType> fromDescriptor(const platform::AEDescriptor& descriptor);

    friend constexpr bool operator==(CollectionType, CollectionType) = default;

private:
    std::int64_t rawValue_ = 0;
};

inline constexpr CollectionType CollectionType::isCapture(std::int64_t(1));
inline constexpr CollectionType CollectionType::isSelects(std::int64_t(2));
inline constexpr CollectionType CollectionType::isOutput(std::int64_t(4));
inline constexpr CollectionType CollectionType::isTrash(std::int64_t(8));
inline constexpr CollectionType CollectionType::isFavorite(std::int64_t(16));

} // namespace captureone
