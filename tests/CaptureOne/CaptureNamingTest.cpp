/*
 * Checks the two forms of a capture naming. As an Apple event descriptor it is a list of two texts
 * in field order; through the Encoder it is a dictionary. A Request has both fields optional, and
 * absent fields are left out.
 */
#include <CaptureOne/AppleEventDescriptorRepresentable.h>
#include <CaptureOne/CaptureNaming.h>

#include <gtest/gtest.h>

using captureone::CaptureNaming;
using platform::AEDescriptor;
using platform::Decoder;
using platform::Encoder;
using platform::Value;

namespace {

TEST(CaptureNamingTest, TravelsAsTwoTextsAndReadsTheFirstTwo) {
    const CaptureNaming naming{"[Counter]_[Name]", "Shoot"};
    EXPECT_EQ(captureone::descriptor(naming).description(),
              R"(['utxt'("[Counter]_[Name]"), 'utxt'("Shoot")])");
    EXPECT_EQ(captureone::fromDescriptor<CaptureNaming>(captureone::descriptor(naming)), naming);
    // Items after the second are ignored when reading.
    EXPECT_EQ(captureone::fromDescriptor<CaptureNaming>(
                  captureone::stringListDescriptor({"a", "b", "c"})),
              (CaptureNaming{"a", "b"}));
    // One item, no items, a missing-value item or a single text all fail to read.
    for (const AEDescriptor& unreadable :
         {captureone::stringListDescriptor({"a"}), captureone::stringListDescriptor({}),
          captureone::listDescriptor({AEDescriptor::withString("a"), captureone::missingValue()}),
          AEDescriptor::withString("ab")})
        EXPECT_FALSE(captureone::fromDescriptor<CaptureNaming>(unreadable))
            << unreadable.description().toStdString();
}

TEST(CaptureNamingTest, RequestsLeaveOutAbsentFields) {
    const Value onlyName = Encoder::encodeValue(CaptureNaming::Request{std::nullopt, "Shoot"});
    ASSERT_TRUE(onlyName.isDictionary());
    EXPECT_EQ(onlyName.toDictionary().size(), 1u);
    EXPECT_EQ(onlyName.toDictionary().find("captureName")->toString(), "Shoot");
    EXPECT_EQ(Decoder(Value(platform::Dictionary())).decode<CaptureNaming::Request>(),
              (CaptureNaming::Request{}));
    // An absent field and an empty string make different requests.
    EXPECT_NE((CaptureNaming::Request{std::nullopt, "x"}), (CaptureNaming::Request{"", "x"}));

    // A naming needs both keys.
    EXPECT_THROW(Decoder(onlyName).decode<CaptureNaming>(), platform::DecodingError);
    const CaptureNaming naming{"f", "n"};
    EXPECT_EQ(Decoder(Encoder::encodeValue(naming)).decode<CaptureNaming>(), naming);
}

} // namespace
