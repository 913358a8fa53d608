/*
 * Tests CollectionType, a bit set whose members, going by the raw values checked here, are
 * isCapture 1, isSelects 2, isOutput 4, isTrash 8 and isFavorite 16. It covers its binary and
 * glyph text, its set operations, and the list of five booleans it travels as, which booleans()
 * builds for comparison.
 */
#include <CaptureOne/AppleEventDescriptorRepresentable.h>
#include <CaptureOne/CollectionType.h>

#include <gtest/gtest.h>

using captureone::CollectionType;
using platform::AEDescriptor;

namespace {

// Appends one code point at a time; fromUcs4 turns values above U+FFFF into surrogate pairs.
QString glyphs(std::initializer_list<char32_t> codes) {
    QString text;
    for (char32_t c : codes)
        text += QString::fromUcs4(&c, 1);
    return text;
}

// Wraps the booleans in a list descriptor, the shape a CollectionType is sent in.
AEDescriptor booleans(std::initializer_list<bool> values) {
    std::vector<AEDescriptor> items;
    for (bool v : values)
        items.push_back(AEDescriptor::withBoolean(v));
    return captureone::listDescriptor(items);
}

TEST(CollectionTypeTest, MembersShowAsBinaryAndAsGlyphs) {
    const CollectionType captureAndTrash{CollectionType::isCapture, CollectionType::isTrash};
    EXPECT_EQ(captureAndTrash.rawValue(), 9);
    // Binary text has no leading zeros, and the empty set prints "0".
    EXPECT_EQ(captureAndTrash.binaryValue(), "1001");
    EXPECT_EQ(captureAndTrash.description(),
              "Collection Type " + glyphs({0x10031F, 0x10011C, 0x1008CB, 0x100212, 0x1002B4}));
    const CollectionType none{};
    EXPECT_EQ(none.binaryValue(), "0");
    EXPECT_EQ(none.description(),
              "Collection Type " + glyphs({0x10031E, 0x10011C, 0x1008CB, 0x100211, 0x1002B4}));
    // A negative raw value prints as a minus sign followed by the binary magnitude: -5 gives
    // "-101".
    EXPECT_EQ(CollectionType(-5).binaryValue(), "-101");
    // The int64 minimum's magnitude, 2 to the 63rd, does not fit in int64 yet still prints in
    // full.
    EXPECT_EQ(CollectionType(std::numeric_limits<std::int64_t>::min()).binaryValue(),
              "-1" + QString(63, u'0'));
}

TEST(CollectionTypeTest, SetOperationsWorkOnTheBits) {
    CollectionType set{CollectionType::isSelects};
    // insert reports whether the member was new and returns it; a second insert reports false and
    // leaves raw value 6.
    auto [inserted, member] = set.insert(CollectionType::isOutput);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(member, CollectionType::isOutput);
    std::tie(inserted, member) = set.insert(CollectionType::isOutput);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(set.rawValue(), 6);

    // remove returns what was actually removed: nothing for an absent member, only isSelects from
    // {isSelects, isTrash}.
    EXPECT_EQ(set.remove(CollectionType::isTrash), std::nullopt);
    EXPECT_EQ(set.remove(CollectionType{CollectionType::isSelects, CollectionType::isTrash}),
              CollectionType::isSelects);
    EXPECT_EQ(set, CollectionType::isOutput);
    // update returns nullopt when the member is new and the member when it was already present;
    // either way the set becomes 4 + 16 = 20.
    EXPECT_EQ(set.update(CollectionType::isFavorite), std::nullopt);
    EXPECT_EQ(set.update(CollectionType::isFavorite), CollectionType::isFavorite);
    EXPECT_EQ(set.rawValue(), 20);

    EXPECT_TRUE(set.contains(CollectionType::isOutput));
    // contains needs every bit of its argument.
    EXPECT_FALSE(set.contains(CollectionType{CollectionType::isOutput, CollectionType::isCapture}));
    EXPECT_TRUE(CollectionType(CollectionType::isOutput).isSubset(set));
    EXPECT_TRUE(set.isSuperset(CollectionType::isFavorite));
    EXPECT_TRUE(set.isDisjoint(CollectionType::isCapture));
    // With the set at 20: union with 1 is 21, intersection with 28 is 20, symmetric difference
    // with 6 is 18, and subtracting 4 leaves 16.
    EXPECT_EQ(set.unionWith(CollectionType::isCapture).rawValue(), 21);
    EXPECT_EQ(set.intersection(CollectionType(28)).rawValue(), 20);
    EXPECT_EQ(set.symmetricDifference(CollectionType(6)).rawValue(), 18);
    EXPECT_EQ(set.subtracting(CollectionType::isOutput).rawValue(), 16);
    // XOR with its own value empties it.
    set.formSymmetricDifference(CollectionType(20));
    EXPECT_TRUE(set.isEmpty());
    set.setRawValue(3);
    EXPECT_EQ(set, (CollectionType{CollectionType::isCapture, CollectionType::isSelects}));
}

// Booleans run from the lowest bit, so isCapture comes first and isTrash fourth.
TEST(CollectionTypeTest, TravelsAsFiveBooleans) {
    EXPECT_EQ(
        captureone::descriptor(CollectionType{CollectionType::isCapture, CollectionType::isTrash}),
        booleans({true, false, false, true, false}));
    // Bits beyond the five members are not sent.
    EXPECT_EQ(captureone::descriptor(CollectionType(32)),
              booleans({false, false, false, false, false}));
    EXPECT_EQ(
        captureone::fromDescriptor<CollectionType>(booleans({false, true, false, false, true}))
            ->rawValue(),
        18);
    // A sixth boolean is ignored, so only bit 1 is set.
    EXPECT_EQ(captureone::fromDescriptor<CollectionType>(
                  booleans({true, false, false, false, false, true}))
                  ->rawValue(),
              1);
    // Fewer than five booleans, or a lone boolean, reads back as nothing.
    EXPECT_FALSE(captureone::fromDescriptor<CollectionType>(booleans({true, true, true, true})));
    EXPECT_FALSE(captureone::fromDescriptor<CollectionType>(AEDescriptor::withBoolean(true)));
}

} // namespace
