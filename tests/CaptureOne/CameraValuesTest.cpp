/*
 * Fixes the raw strings of camera attributes and actions, and the dictionary form of a camera
 * setting. Attributes go out as text descriptors; actions and settings go through the
 * property-list Encoder and Decoder. Every match on a raw value is case-sensitive.
 */
#include <CaptureOne/AppleEventDescriptorRepresentable.h>
#include <CaptureOne/CameraAction.h>
#include <CaptureOne/CameraAttribute.h>
#include <CaptureOne/CameraSetting.h>
#include <platform/Foundation/PropertyList.h>

#include <gtest/gtest.h>

using captureone::CameraAction;
using captureone::CameraAttribute;
using captureone::CameraSetting;
using platform::Decoder;
using platform::DecodingError;
using platform::Encoder;
using platform::Value;

namespace {

// Each pair is checked both ways, name to raw string and back, so a renamed raw value fails here.
TEST(CameraValuesTest, AttributesAndActionsGoByTheirExactRawValues) {
    const std::vector<std::pair<CameraAttribute, QString>> attributes = {
        {CameraAttribute::iso, "ISO"},
        {CameraAttribute::shutterSpeed, "Shutter Speed"},
        {CameraAttribute::aperture, "Aperture"},
        {CameraAttribute::exposureCompensation, "Exposure Compensation"}};
    for (const auto& [attribute, raw] : attributes) {
        EXPECT_EQ(attribute.rawValue(), raw);
        EXPECT_EQ(CameraAttribute::fromRawValue(raw), attribute);
        EXPECT_EQ(captureone::descriptor(attribute), platform::AEDescriptor::withString(raw));
    }
    // fromRawValue returns a case only for the exact string; a lower-case spelling returns
    // nothing.
    EXPECT_FALSE(CameraAttribute::fromRawValue("shutter speed"));
    EXPECT_FALSE(CameraAttribute::fromRawValue("iso"));

    const std::vector<std::pair<CameraAction, QString>> actions = {
        {CameraAction::reset, "resetSetting"},
        {CameraAction::increment, "incrementSetting"},
        {CameraAction::decrement, "decrementSetting"}};
    for (const auto& [action, raw] : actions) {
        EXPECT_EQ(CameraAction::fromRawValue(raw), action);
        EXPECT_EQ(Encoder::encodeValue(action), Value(raw));
        EXPECT_EQ(Decoder(Value(raw)).decode<CameraAction>(), action);
    }
    // Decoding an unknown raw value throws DecodingError, whereas fromRawValue returns an empty
    // result.
    EXPECT_THROW(Decoder(Value(QStringLiteral("ResetSetting"))).decode<CameraAction>(),
                 DecodingError);
}

// A setting encodes as a dictionary with action and defaultValue keys. Decoding a dictionary
// without defaultValue fails with keyNotFound, naming that key.
TEST(CameraValuesTest, SettingsNeedBothKeys) {
    const Value coded =
        Encoder::encodeValue(CameraSetting(CameraAction::reset, QStringLiteral("1/125")));
    ASSERT_TRUE(coded.isDictionary());
    EXPECT_EQ(coded.toDictionary().find("action")->toString(), "resetSetting");
    EXPECT_EQ(coded.toDictionary().find("defaultValue")->toString(), "1/125");
    const CameraSetting back = Decoder(coded).decode<CameraSetting>();
    EXPECT_EQ(back.action, CameraAction::reset);
    EXPECT_EQ(back.defaultValue, "1/125");

    platform::Dictionary onlyAction;
    onlyAction.set("action", Value(QStringLiteral("incrementSetting")));
    try {
        Decoder(Value(onlyAction)).decode<CameraSetting>();
        FAIL() << "no error";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::keyNotFound);
        EXPECT_EQ(e.key()->stringValue, "defaultValue");
    }
}

} // namespace
