#include "ScriptingTestSupport.h"

#include <CaptureOne/AppleScriptBridge.h>
#include <CaptureOne/CaptureOne.h>
#include <CaptureOne/CaptureOneAdjustment.h>

#include <gtest/gtest.h>

#include <algorithm>

using captureone::AppleScriptBridge;
using captureone::CaptureOne;
using captureone::CaptureOneAdjustment;
using captureone::CaptureOneAdjustments;
using captureone::CaptureOneVersion;
using platform::AEDescriptor;
using Adjustment = CaptureOneAdjustment;

namespace {

TEST(CaptureOneAdjustmentTest, EveryVersionHasItsListInDeclarationOrder) {
    const auto& all = Adjustment::allCases();
    ASSERT_EQ(all.size(), 137u);
    EXPECT_EQ(all.front(), Adjustment::adjustments);
    EXPECT_EQ(all.back(), Adjustment::whiteRecovery);
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](Adjustment a) { return a.rawValue().endsWith(" of adjustments"); }),
              85);

    const std::vector<std::pair<CaptureOneVersion, std::size_t>> sizes = {
        {CaptureOneVersion::v11, 104}, {CaptureOneVersion::v12, 131},
        {CaptureOneVersion::v20, 134}, {CaptureOneVersion::v21, 136},
        {CaptureOneVersion::v22, 137}, {CaptureOneVersion::v23, 137}};
    for (const auto& [version, size] : sizes) {
        const auto& list = captureone::adjustments(version);
        EXPECT_EQ(list.size(), size) << version.humanVersion().toStdString();
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }
    EXPECT_EQ(&captureone::adjustments(CaptureOneVersion::v20), &Adjustment::captureOne20());

    struct Availability {
        Adjustment adjustment;
        std::vector<bool> in; // 11, 12, 20, 21, 22, 23
    };
    const std::vector<Availability> cases = {
        {Adjustment::blackAndWhite, {false, true, true, true, true, true}},
        {Adjustment::cropOutsideImage, {false, false, false, false, true, true}},
        {Adjustment::dehazeAmount, {false, false, false, true, true, true}},
        {Adjustment::blackRecovery, {false, false, true, true, true, true}},
        {Adjustment::filmCurve, {true, true, true, true, true, true}},
        {Adjustment::levelTargetShadowRgb, {true, true, true, true, true, true}},
        {Adjustment::levelTargetShadowRed, {false, true, true, true, true, true}},
    };
    for (const Availability& c : cases)
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(c.adjustment.available(CaptureOneVersion::allCases()[i]), c.in[i])
                << c.adjustment.rawValue().toStdString() << " in " << i;
}

TEST(CaptureOneAdjustmentTest, PhrasesMatchExactly) {
    EXPECT_EQ(Adjustment(Adjustment::exposure).rawValue(), "exposure of adjustments");
    EXPECT_EQ(Adjustment(Adjustment::gettyParentMeid).rawValue(), "Getty parent MEID");
    EXPECT_EQ(Adjustment::fromRawValue("crop centerX"), Adjustment::cropCenterx);
    EXPECT_EQ(Adjustment::fromRawValue("LCC color cast"), Adjustment::lccColorCast);
    for (const char* wrong : {"crop centerx", "Crop centerX", "lcc color cast", "exposure", ""})
        EXPECT_FALSE(Adjustment::fromRawValue(wrong)) << wrong;
    // Every phrase finds its own case.
    for (Adjustment a : Adjustment::allCases())
        EXPECT_EQ(Adjustment::fromRawValue(a.rawValue()), a);

    EXPECT_EQ(platform::Encoder::encodeValue(Adjustment(Adjustment::rating)),
              platform::Value(QStringLiteral("rating")));
    EXPECT_EQ(
        platform::Decoder(platform::Value(QStringLiteral("crop centerY"))).decode<Adjustment>(),
        Adjustment::cropCentery);
    try {
        platform::Decoder(platform::Value(QStringLiteral("crop centery"))).decode<Adjustment>();
        FAIL() << "no error";
    } catch (const platform::DecodingError& e) {
        EXPECT_EQ(e.kind(), platform::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(e.debugDescription(),
                  "Cannot initialize CaptureOneAdjustment from invalid String value crop centery");
    }
}

class AdjustmentScriptTest : public ::testing::Test {
protected:
    CaptureOne v21{CaptureOneVersion::v21};
    const CaptureOneAdjustments exposureAndContrast{{Adjustment::exposure, "0.5"},
                                                    {Adjustment::contrast, "10"}};
};

TEST_F(AdjustmentScriptTest, InlineScriptsComposeByTargetAndSortTheirLines) {
    EXPECT_EQ(v21.makeAdjustmentsScript(exposureAndContrast, false, false),
              "use application \"com.captureone.captureone14\"\n"
              "repeat with theVariant in (variants whose selected is true)\n"
              "set contrast of adjustments of theVariant to contrast of adjustments of theVariant "
              "+ 10\r"
              "set exposure of adjustments of theVariant to exposure of adjustments of theVariant "
              "+ 0.5\n"
              "end repeat");
    EXPECT_EQ(v21.makeAdjustmentsScript({{Adjustment::exposure, "0.5"}}, true, false),
              "use application \"com.captureone.captureone14\"\n"
              "if primary variant is not missing value then\n"
              "set exposure of adjustments of primary variant to exposure of adjustments of "
              "primary variant + 0.5\n"
              "end if");
    EXPECT_EQ(v21.makeAdjustmentsScript(exposureAndContrast, false, true),
              "use application \"com.captureone.captureone14\"\n"
              "-- Testing \"quotes\"\n"
              "set contrast of adjustments of every variant whose selected is true to 10\r"
              "set exposure of adjustments of every variant whose selected is true to 0.5");
    EXPECT_EQ(v21.makeAdjustmentsScript({{Adjustment::statusTitle, "\"Dawn\""}}, true, true),
              "use application \"com.captureone.captureone14\"\n"
              "if primary variant is not missing value then\n"
              "set status title of primary variant to \"Dawn\"\n"
              "end if");
    // Black and white is always set to its value as given.
    EXPECT_EQ(v21.makeAdjustmentsScript({{Adjustment::blackAndWhite, "true"}}, false, false),
              "use application \"com.captureone.captureone14\"\n"
              "repeat with theVariant in (variants whose selected is true)\n"
              "set black and white of adjustments of theVariant to true\n"
              "end repeat");
    EXPECT_EQ(v21.makeAdjustmentsScript({}, true, false),
              "use application \"com.captureone.captureone14\"\n"
              "if primary variant is not missing value then\n\nend if");
    EXPECT_EQ(CaptureOne(CaptureOneVersion::v11).makeAdjustmentsScript({}, false, true),
              "use application \"com.phaseone.captureone11\"\n-- Testing \"quotes\"\n");
    EXPECT_EQ(Adjustment(Adjustment::exposure).scriptingValue("0.5", "theVariant", false),
              "exposure of adjustments of theVariant + 0.5");
}

TEST_F(AdjustmentScriptTest, HandlerScriptsSetTheFirstVariantOfEachImage) {
    EXPECT_EQ(v21.makeAdjustmentsHandlerScript(exposureAndContrast),
              "use application \"com.captureone.captureone14\"\n\n"
              "on makeAdjustments(thePaths)\n"
              "repeat with thePath in thePaths\n"
              "set contrast of adjustments of first variant of (every image whose path is thePath) "
              "to 10\n"
              "set exposure of adjustments of first variant of (every image whose path is "
              "thePath) to 0.5\n"
              "end repeat\n"
              "end makeAdjustments");
    EXPECT_EQ(v21.makeAdjustmentsHandlerScript({}),
              "use application \"com.captureone.captureone14\"\n\n"
              "on makeAdjustments(thePaths)\nrepeat with thePath in thePaths\n\nend repeat\n"
              "end makeAdjustments");
}

class MakeAdjustmentsTest : public AdjustmentScriptTest {
protected:
    MakeAdjustmentsTest() { running.setBundleIdentifiers({v21.bundleID()}); }
    testsupport::ScopedScriptingComponent component;
    testsupport::ScopedRunningApplications running;
};

TEST_F(MakeAdjustmentsTest, TheInlineScriptCompilesAndRunsOrSaysWhichStepFailed) {
    v21.makeAdjustments(exposureAndContrast, false, false);
    const QString source = v21.makeAdjustmentsScript(exposureAndContrast, false, false);
    EXPECT_EQ(component->compiled, std::vector{source});
    EXPECT_EQ(component->executed, std::vector{source});

    component->executeResult =
        testsupport::RecordingScriptingComponent::error(std::nullopt, platform::Value(-10006));
    try {
        v21.makeAdjustments(exposureAndContrast, false, false);
        FAIL() << "no error";
    } catch (const AppleScriptBridge::Error& e) {
        EXPECT_EQ(e.kind(), AppleScriptBridge::Error::Kind::executionError);
        EXPECT_EQ(e.error(), "No error message given");
        EXPECT_EQ(e.number(), -10006);
        EXPECT_EQ(e.source(), source);
    }

    component->compileError = platform::Dictionary();
    component->executed.clear();
    try {
        v21.makeAdjustments(exposureAndContrast, false, false);
        FAIL() << "no error";
    } catch (const AppleScriptBridge::Error& e) {
        EXPECT_EQ(e.kind(), AppleScriptBridge::Error::Kind::couldNotCompileSource);
        EXPECT_EQ(e.source(), source);
    }
    EXPECT_TRUE(component->executed.empty());

    running.set({});
    component->compiled.clear();
    EXPECT_THROW(v21.makeAdjustments(exposureAndContrast, true, true), captureone::CaptureOneError);
    EXPECT_TRUE(component->compiled.empty());
}

TEST_F(MakeAdjustmentsTest, TheHandlerScriptGetsTheImagePathsAsOneList) {
    running.set({}); // no running check
    v21.makeAdjustments({QUrl::fromLocalFile("/a/1.jpg"), QUrl::fromLocalFile("/b/2 2.jpg")},
                        {{Adjustment::rating, "5"}});
    EXPECT_EQ(component->compiled,
              std::vector{v21.makeAdjustmentsHandlerScript({{Adjustment::rating, "5"}})});
    ASSERT_EQ(component->calls.size(), 1u);
    EXPECT_EQ(component->calls[0].name, "makeAdjustments");
    EXPECT_EQ(component->calls[0].args,
              std::vector{captureone::stringListDescriptor({"/a/1.jpg", "/b/2 2.jpg"})});

    component->replies["makeAdjustments"] = testsupport::RecordingScriptingComponent::error(
        platform::Value(QStringLiteral("No image")), std::nullopt);
    EXPECT_THROW(v21.makeAdjustments({}, {}), AppleScriptBridge::Error);
}

TEST(MakeAdjustmentsOnLinuxTest, WithoutAppleScriptTheSourceDoesNotCompile) {
    testsupport::ScopedRunningApplications running;
    CaptureOne client(CaptureOneVersion::v23);
    running.setBundleIdentifiers({client.bundleID()});
    try {
        client.makeAdjustments({{Adjustment::exposure, "1"}}, false, true);
        FAIL() << "no error";
    } catch (const AppleScriptBridge::Error& e) {
        EXPECT_EQ(e.kind(), AppleScriptBridge::Error::Kind::couldNotCompileSource);
    }
}

} // namespace
