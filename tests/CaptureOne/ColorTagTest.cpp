/*
 * Tests ColorTag's eight lowercase names, numbered 0 to 7 in that order, with the number in
 * decimal as the script value. It also tests the tag's transport as an Apple event integer and as
 * a coded Int; out-of-range numbers read back as nothing or throw dataCorrupted.
 */
#include <CaptureOne/AppleEventDescriptorRepresentable.h>
#include <CaptureOne/ColorTag.h>

#include <gtest/gtest.h>

using captureone::ColorTag;
using platform::AEDescriptor;
using platform::Decoder;
using platform::Value;

namespace {

TEST(ColorTagTest, NamesNumbersAndScriptValues) {
    const std::vector<QString> names = {"none",  "red",  "orange", "yellow",
                                        "green", "blue", "pink",   "purple"};
    // A name's index is both its raw value and its script value, e.g. purple is 7.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto tag = ColorTag::fromStringValue(names[i]);
        ASSERT_TRUE(tag) << names[i].toStdString();
        EXPECT_EQ(tag->rawValue(), std::int64_t(i));
        EXPECT_EQ(tag->scriptValue(), QString::number(i));
        EXPECT_EQ(ColorTag::fromRawValue(std::int64_t(i)), tag);
    }
    // Name lookup is exact: changed case, spaces, empty and unknown names all fail.
    for (const char* text : {"Red", " red", "red ", "", "violet"})
        EXPECT_FALSE(ColorTag::fromStringValue(text)) << text;
    EXPECT_EQ(ColorTag(ColorTag::purple).scriptValue(), "7");
    // Only 0 through 7 exist.
    EXPECT_FALSE(ColorTag::fromRawValue(8));
    EXPECT_FALSE(ColorTag::fromRawValue(-1));
}

TEST(ColorTagTest, TravelsAsAnIntegerAndReadsBackOnlyInRange) {
    EXPECT_EQ(captureone::descriptor(ColorTag(ColorTag::blue)), AEDescriptor::withInt32(5));
    EXPECT_EQ(captureone::fromDescriptor<ColorTag>(AEDescriptor::withInt32(0)), ColorTag::none);
    EXPECT_FALSE(captureone::fromDescriptor<ColorTag>(AEDescriptor::withInt32(8)));
    EXPECT_FALSE(captureone::fromDescriptor<ColorTag>(AEDescriptor::withInt32(-1)));
    // A string descriptor holding the number also reads back, here "3" as yellow.
    EXPECT_EQ(captureone::fromDescriptor<ColorTag>(AEDescriptor::withString("3")),
              ColorTag::yellow);

    EXPECT_EQ(platform::Encoder::encodeValue(ColorTag(ColorTag::pink)), Value(6));
    EXPECT_EQ(Decoder(Value(2)).decode<ColorTag>(), ColorTag::orange);
    try {
        Decoder(Value(8)).decode<ColorTag>();
        FAIL() << "no error";
    } catch (const platform::DecodingError& e) {
        EXPECT_EQ(e.kind(), platform::DecodingError::Kind::dataCorrupted);
        // The message names the type and the rejected number.
        EXPECT_EQ(e.debugDescription(), "Cannot initialize ColorTag from invalid Int value 8");
    }
}

} // namespace
