/*
 * Implements the option set's mutating helpers, its text forms and its conversion to and from an
 * Apple Event list of five booleans. A fixed member table, in bit order from isCapture to
 * isFavorite, drives the glyph description and both descriptor directions, so list positions and
 * glyphs follow that order.
 */
#include "CollectionType.h"

#include <array>

namespace captureone {

using platform::AEDescriptor;

namespace {
// One member together with the code points shown for it when set and when not set.
struct Member {
    CollectionType member;
    char32_t set;
    char32_t notSet;
};
const std::array<Member, 5>& members() {
    static const std::array<Member, 5> list{{{CollectionType::isCapture, 0x10031F, 0x10031E},
                                             {CollectionType::isSelects, 0x10011D, 0x10011C},
                                             {CollectionType::isOutput, 0x1008CC, 0x1008CB},
                                             {CollectionType::isTrash, 0x100212, 0x100211},
                                             {CollectionType::isFavorite, 0x1002B5, 0x1002B4}}};
    return list;
}
} // namespace

std::pair<bool, CollectionType> CollectionType::insert(CollectionType member) {
    // contains needs every bit of member, so a partly present member counts as new: inserting
    // {isCapture, isSelects} into {isCapture} returns true. When the member is already present,
    // the intersection equals it.
    if (contains(member))
        return {false, intersection(member)};
    formUnion(member);
    return {true, member};
}

std::optional<CollectionType> CollectionType::remove(CollectionType member) {
    // The part present before subtracting: removing {isCapture, isSelects} from {isCapture,
    // isTrash} returns {isCapture} and leaves {isTrash}.
    const CollectionType present = intersection(member);
    if (present.isEmpty())
        return std::nullopt;
    subtract(member);
    return present;
}

std::optional<CollectionType> CollectionType::update(CollectionType member) {
    // Taken before the union, because afterwards it would always be the whole member.
    const CollectionType present = intersection(member);
    formUnion(member);
    if (present.isEmpty())
        return std::nullopt;
    return present;
}

QString CollectionType::binaryValue() const {
    if (rawValue_ == 0)
        return QStringLiteral("0");
    // The magnitude as unsigned, so that the most negative value has one too.
    std::uint64_t magnitude =
        rawValue_ < 0 ? std::uint64_t(0) - std::uint64_t(rawValue_) : std::uint64_t(rawValue_);
    QString digits;
    // Bits are prepended lowest first until the magnitude runs out, so no leading zeros are
    // produced.
    for (; magnitude != 0; magnitude >>= 1)
        digits.prepend((magnitude & 1) != 0 ? u'1' : u'0');
    return rawValue_ < 0 ? u'-' + digits : digits;
}

QString CollectionType::description() const {
    QString text = QStringLiteral("Collection Type ");
    for (const Member& m : members()) {
        // A member counts as present only when all of its bits are set.
        const char32_t glyph = contains(m.member) ? m.set : m.notSet;
        text += QString::fromUcs4(&glyph, 1);
    }
    return text;
}

AEDescriptor CollectionType::descriptor() const {
    AEDescriptor list = AEDescriptor::listDescriptor();
    for (const Member& m : members())
        list.insertDescriptor(AEDescriptor::withBoolean(contains(m.member)), 0);
    return list;
}

std::optional<CollectionType> CollectionType::fromDescriptor(const AEDescriptor& descriptor) {
    // Starts empty, so decoding never sets bits beyond the five members.
    CollectionType result;
    int position = 1;
    for (const Member& m : members()) {
        // List items are numbered from 1, matching the member order.
        const std::optional<AEDescriptor> item = descriptor.descriptorAtIndex(position++);
        if (!item)
            return std::nullopt;
        // An item whose boolean value is false leaves its member unset.
        if (item->booleanValue())
            result.formUnion(m.member);
    }
    return result;
}

} // namespace captureone
