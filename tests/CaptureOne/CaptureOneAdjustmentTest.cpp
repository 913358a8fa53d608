/*
 * Checks the adjustment settings and the AppleScript built to apply them. For each case it fixes
 * the exact phrase and the first version that has it, and for each version the list of settings.
 * The scripts apply values either inline, to selected or primary variants, or through a
 * makeAdjustments handler over image paths. adjustmentTable() holds the expected data, which the
 * first test compares row by row with allCases() and adjustments(version). Later fixtures build
 * scripts with a version 21 client, then run them through the recording scripting component, with
 * ScopedRunningApplications controlling which applications count as running. They check what was
 * compiled, executed and called, and the errors from compiling, running and the running check.
 */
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

// What Capture One is told: every setting in declaration order, with its exact phrase and the
// first version that has it (a version has every setting of the versions before it).
struct AdjustmentRow {
    // The case as declared in Adjustment. Rows must follow allCases() order, because the first
    // test compares them by index.
    Adjustment::Value adjustment;
    // The exact scripting phrase, which rawValue() must equal, including capitals such as LCC and
    // centerX.
    const char* phrase;
    // The first version number that has the setting, compared with the number paired with each
    // CaptureOneVersion below.
    int since;
};
// The table is built once, on first use, as a function-local static and returned by reference, so
// every test reads the same rows.
const std::vector<AdjustmentRow>& adjustmentTable() {
    static const std::vector<AdjustmentRow> rows = {
        {Adjustment::adjustments, "adjustments", 11},
        {Adjustment::blackAndWhite, "black and white of adjustments", 12},
        {Adjustment::blackAndWhiteBlueSensitivity,
         "black and white blue sensitivity of adjustments", 12},
        {Adjustment::blackAndWhiteCyanSensitivity,
         "black and white cyan sensitivity of adjustments", 12},
        {Adjustment::blackAndWhiteGreenSensitivity,
         "black and white green sensitivity of adjustments", 12},
        {Adjustment::blackAndWhiteMagentaSensitivity,
         "black and white magenta sensitivity of adjustments", 12},
        {Adjustment::blackAndWhiteRedSensitivity, "black and white red sensitivity of adjustments",
         12},
        {Adjustment::blackAndWhiteSplitHighlightHue,
         "black and white split highlight hue of adjustments", 12},
        {Adjustment::blackAndWhiteSplitHighlightSaturation,
         "black and white split highlight saturation of adjustments", 12},
        {Adjustment::blackAndWhiteSplitShadowHue, "black and white split shadow hue of adjustments",
         12},
        {Adjustment::blackAndWhiteSplitShadowSaturation,
         "black and white split shadow saturation of adjustments", 12},
        {Adjustment::blackAndWhiteYellowSensitivity,
         "black and white yellow sensitivity of adjustments", 12},
        {Adjustment::blackRecovery, "black recovery of adjustments", 20},
        {Adjustment::blueCurve, "blue curve of adjustments", 12},
        {Adjustment::brightness, "brightness of adjustments", 11},
        {Adjustment::clarityAmount, "clarity amount of adjustments", 11},
        {Adjustment::clarityMethod, "clarity method of adjustments", 11},
        {Adjustment::clarityStructure, "clarity structure of adjustments", 11},
        {Adjustment::colorBalanceHighlightHue, "color balance highlight hue of adjustments", 11},
        {Adjustment::colorBalanceHighlightLightness,
         "color balance highlight lightness of adjustments", 11},
        {Adjustment::colorBalanceHighlightSaturation,
         "color balance highlight saturation of adjustments", 11},
        {Adjustment::colorBalanceMasterHue, "color balance master hue of adjustments", 11},
        {Adjustment::colorBalanceMasterSaturation, "color balance master saturation of adjustments",
         11},
        {Adjustment::colorBalanceMidtoneHue, "color balance midtone hue of adjustments", 11},
        {Adjustment::colorBalanceMidtoneLightness, "color balance midtone lightness of adjustments",
         11},
        {Adjustment::colorBalanceMidtoneSaturation,
         "color balance midtone saturation of adjustments", 11},
        {Adjustment::colorBalanceShadowHue, "color balance shadow hue of adjustments", 11},
        {Adjustment::colorBalanceShadowLightness, "color balance shadow lightness of adjustments",
         11},
        {Adjustment::colorBalanceShadowSaturation, "color balance shadow saturation of adjustments",
         11},
        {Adjustment::colorEditorSettings, "color editor settings of adjustments", 12},
        {Adjustment::colorProfile, "color profile of adjustments", 11},
        {Adjustment::colorTag, "color tag", 11},
        {Adjustment::contactAddress, "contact address", 11},
        {Adjustment::contactCity, "contact city", 11},
        {Adjustment::contactCountry, "contact country", 11},
        {Adjustment::contactCreator, "contact creator", 11},
        {Adjustment::contactCreatorJobTitle, "contact creator job title", 11},
        {Adjustment::contactEmail, "contact email", 11},
        {Adjustment::contactPhone, "contact phone", 11},
        {Adjustment::contactPostalCode, "contact postal code", 11},
        {Adjustment::contactState, "contact state", 11},
        {Adjustment::contactWebsite, "contact website", 11},
        {Adjustment::contentCategory, "content category", 11},
        {Adjustment::contentDescription, "content description", 11},
        {Adjustment::contentDescriptionWriter, "content description writer", 11},
        {Adjustment::contentHeadline, "content headline", 11},
        {Adjustment::contentSubjectCodes, "content subject codes", 11},
        {Adjustment::contentSupplementalCategories, "content supplemental categories", 11},
        {Adjustment::contrast, "contrast of adjustments", 11},
        {Adjustment::crop, "crop", 11},
        {Adjustment::cropCenter, "crop center", 11},
        {Adjustment::cropCenterx, "crop centerX", 11},
        {Adjustment::cropCentery, "crop centerY", 11},
        {Adjustment::cropHeight, "crop height", 11},
        {Adjustment::cropOutsideImage, "crop outside image", 22},
        {Adjustment::cropSize, "crop size", 11},
        {Adjustment::cropWidth, "crop width", 11},
        {Adjustment::currentLayer, "current layer", 12},
        {Adjustment::dehazeAmount, "dehaze amount of adjustments", 21},
        {Adjustment::dehazeColor, "dehaze color of adjustments", 21},
        {Adjustment::exposure, "exposure of adjustments", 11},
        {Adjustment::filmCurve, "film curve of adjustments", 11},
        {Adjustment::filmGrainGranularity, "film grain granularity of adjustments", 11},
        {Adjustment::filmGrainImpact, "film grain impact of adjustments", 11},
        {Adjustment::filmGrainType, "film grain type of adjustments", 11},
        {Adjustment::flip, "flip of adjustments", 11},
        {Adjustment::gettyOriginalFilename, "Getty original filename", 11},
        {Adjustment::gettyParentMeid, "Getty parent MEID", 11},
        {Adjustment::gettyPersonalities, "Getty personalities", 11},
        {Adjustment::greenCurve, "green curve of adjustments", 12},
        {Adjustment::highlightAdjustment, "highlight adjustment of adjustments", 20},
        {Adjustment::highlightRecovery, "highlight recovery of adjustments", 11},
        {Adjustment::imageCity, "image city", 11},
        {Adjustment::imageCountry, "image country", 11},
        {Adjustment::imageCountryCode, "image country code", 11},
        {Adjustment::imageIntellectualGenre, "image intellectual genre", 11},
        {Adjustment::imageLocation, "image location", 11},
        {Adjustment::imageScenes, "image scenes", 11},
        {Adjustment::imageState, "image state", 11},
        {Adjustment::lccColorCast, "LCC color cast", 11},
        {Adjustment::lccDustRemoval, "LCC dust removal", 11},
        {Adjustment::lccUniformLight, "LCC uniform light", 11},
        {Adjustment::lccUniformLightAmount, "LCC uniform light amount", 11},
        {Adjustment::lensCorrection, "lens correction", 12},
        {Adjustment::levelHighlightBlue, "level highlight blue of adjustments", 11},
        {Adjustment::levelHighlightGreen, "level highlight green of adjustments", 11},
        {Adjustment::levelHighlightRed, "level highlight red of adjustments", 11},
        {Adjustment::levelHighlightRgb, "level highlight rgb of adjustments", 11},
        {Adjustment::levelMidtoneBlue, "level midtone blue of adjustments", 11},
        {Adjustment::levelMidtoneGreen, "level midtone green of adjustments", 11},
        {Adjustment::levelMidtoneRed, "level midtone red of adjustments", 11},
        {Adjustment::levelMidtoneRgb, "level midtone rgb of adjustments", 11},
        {Adjustment::levelShadowBlue, "level shadow blue of adjustments", 11},
        {Adjustment::levelShadowGreen, "level shadow green of adjustments", 11},
        {Adjustment::levelShadowRed, "level shadow red of adjustments", 11},
        {Adjustment::levelShadowRgb, "level shadow rgb of adjustments", 11},
        {Adjustment::levelTargetHighlightBlue, "level target highlight blue of adjustments", 12},
        {Adjustment::levelTargetHighlightGreen, "level target highlight green of adjustments", 12},
        {Adjustment::levelTargetHighlightRed, "level target highlight red of adjustments", 12},
        {Adjustment::levelTargetHighlightRgb, "level target highlight rgb of adjustments", 11},
        {Adjustment::levelTargetShadowBlue, "level target shadow blue of adjustments", 12},
        {Adjustment::levelTargetShadowGreen, "level target shadow green of adjustments", 12},
        {Adjustment::levelTargetShadowRed, "level target shadow red of adjustments", 12},
        {Adjustment::levelTargetShadowRgb, "level target shadow rgb of adjustments", 11},
        {Adjustment::lumaCurve, "luma curve of adjustments", 12},
        {Adjustment::moireAmount, "moire amount of adjustments", 11},
        {Adjustment::moirePattern, "moire pattern of adjustments", 11},
        {Adjustment::noiseReductionColor, "noise reduction color of adjustments", 11},
        {Adjustment::noiseReductionDetails, "noise reduction details of adjustments", 11},
        {Adjustment::noiseReductionLuminance, "noise reduction luminance of adjustments", 11},
        {Adjustment::noiseReductionSinglePixel, "noise reduction single pixel of adjustments", 11},
        {Adjustment::orientation, "orientation of adjustments", 11},
        {Adjustment::pick, "pick", 11},
        {Adjustment::rating, "rating", 11},
        {Adjustment::redCurve, "red curve of adjustments", 12},
        {Adjustment::rgbCurve, "rgb curve of adjustments", 12},
        {Adjustment::rotation, "rotation of adjustments", 11},
        {Adjustment::saturation, "saturation of adjustments", 11},
        {Adjustment::shadowRecovery, "shadow recovery of adjustments", 11},
        {Adjustment::sharpeningAmount, "sharpening amount of adjustments", 11},
        {Adjustment::sharpeningHaloSuppression, "sharpening halo suppression of adjustments", 11},
        {Adjustment::sharpeningRadius, "sharpening radius of adjustments", 11},
        {Adjustment::sharpeningThreshold, "sharpening threshold of adjustments", 11},
        {Adjustment::statusCopyrightNotice, "status copyright notice", 11},
        {Adjustment::statusInstructions, "status instructions", 11},
        {Adjustment::statusJobIdentifier, "status job identifier", 11},
        {Adjustment::statusProvider, "status provider", 11},
        {Adjustment::statusRightsUsageTerms, "status rights usage terms", 11},
        {Adjustment::statusSource, "status source", 11},
        {Adjustment::statusTitle, "status title", 11},
        {Adjustment::styles, "styles", 11},
        {Adjustment::temperature, "temperature of adjustments", 11},
        {Adjustment::tint, "tint of adjustments", 11},
        {Adjustment::vignettingAmount, "vignetting amount of adjustments", 12},
        {Adjustment::vignettingMethod, "vignetting method of adjustments", 12},
        {Adjustment::whiteBalancePreset, "white balance preset of adjustments", 11},
        {Adjustment::whiteRecovery, "white recovery of adjustments", 20},
    };
    return rows;
}

// The sizes are compared first, so a case added to Adjustment without a row fails here before the
// index-by-index checks run.
TEST(CaptureOneAdjustmentTest, EveryCaseHasItsPhraseAndEveryVersionItsList) {
    const auto& all = Adjustment::allCases();
    const auto& table = adjustmentTable();
    ASSERT_EQ(all.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(all[i], table[i].adjustment) << i;
        EXPECT_EQ(all[i].rawValue(), QString::fromUtf8(table[i].phrase)) << i;
    }

    // Each version's expected list is the table filtered by since <= number, in table order. For
    // version 20, blackRecovery (20) is in the list but dehazeAmount (21) and cropOutsideImage
    // (22) are not. No row starts at 23, so version 23 must give the same list as version 22.
    const std::vector<std::pair<CaptureOneVersion, int>> versions = {
        {CaptureOneVersion::v11, 11}, {CaptureOneVersion::v12, 12}, {CaptureOneVersion::v20, 20},
        {CaptureOneVersion::v21, 21}, {CaptureOneVersion::v22, 22}, {CaptureOneVersion::v23, 23}};
    for (const auto& [version, number] : versions) {
        SCOPED_TRACE(version.description().toStdString());
        std::vector<CaptureOneAdjustment> expected;
        for (const AdjustmentRow& row : table)
            if (row.since <= number)
                expected.emplace_back(row.adjustment);
        // adjustments(version) must return exactly that filtered list, in the same order.
        EXPECT_EQ(captureone::adjustments(version), expected);
        // available(version) must follow the same rule for every case, so the list and the
        // per-case check cannot disagree.
        for (const AdjustmentRow& row : table)
            EXPECT_EQ(Adjustment(row.adjustment).available(version), row.since <= number)
                << row.phrase;
    }
    // Equal addresses show that adjustments for version 20 returns the very list that
    // captureOne20() holds.
    EXPECT_EQ(&captureone::adjustments(CaptureOneVersion::v20), &Adjustment::captureOne20());
}

// Lookup by phrase is exact. A change of case, a phrase cut short (exposure without "of
// adjustments") or the empty string all find nothing.
TEST(CaptureOneAdjustmentTest, PhrasesMatchExactly) {
    EXPECT_EQ(Adjustment::fromRawValue("crop centerX"), Adjustment::cropCenterx);
    EXPECT_EQ(Adjustment::fromRawValue("LCC color cast"), Adjustment::lccColorCast);
    for (const char* wrong : {"crop centerx", "Crop centerX", "lcc color cast", "exposure", ""})
        EXPECT_FALSE(Adjustment::fromRawValue(wrong)) << wrong;
    // Every phrase finds its own case.
    for (Adjustment a : Adjustment::allCases())
        EXPECT_EQ(Adjustment::fromRawValue(a.rawValue()), a);

    // The Encoder writes the phrase as a plain string, and the Decoder reads it back with the same
    // exact match.
    EXPECT_EQ(platform::Encoder::encodeValue(Adjustment(Adjustment::rating)),
              platform::Value(QStringLiteral("rating")));
    EXPECT_EQ(
        platform::Decoder(platform::Value(QStringLiteral("crop centerY"))).decode<Adjustment>(),
        Adjustment::cropCentery);
    // An inexact phrase makes the Decoder throw dataCorrupted, and the debug description quotes
    // the bad value as it was given.
    try {
        platform::Decoder(platform::Value(QStringLiteral("crop centery"))).decode<Adjustment>();
        FAIL() << "no error";
    } catch (const platform::DecodingError& e) {
        EXPECT_EQ(e.kind(), platform::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(e.debugDescription(),
                  "Cannot initialize CaptureOneAdjustment from invalid String value crop centery");
    }
}

// The fixture holds a version 21 client and two settings. Exposure is listed before contrast, so
// the output order shows that the scripts sort their lines.
class AdjustmentScriptTest : public ::testing::Test {
protected:
    CaptureOne v21{CaptureOneVersion::v21};
    const CaptureOneAdjustments exposureAndContrast{{Adjustment::exposure, "0.5"},
                                                    {Adjustment::contrast, "10"}};
};

// The scripts start with a use line naming the client's application. The second argument chooses
// the target: false loops over the selected variants, true guards the primary variant. The third
// argument chooses how values are applied: false adds each value to the current one, true sets it
// outright.
TEST_F(AdjustmentScriptTest, InlineScriptsComposeByTargetAndSortTheirLines) {
    // Selected variants, relative values: a repeat over the selected variants adds each value to
    // the current one. Contrast comes before exposure because lines are sorted, and they are
    // joined by a carriage return rather than a newline.
    EXPECT_EQ(v21.makeAdjustmentsScript(exposureAndContrast, false, false),
              "use application \"com.captureone.captureone14\"\n"
              "repeat with theVariant in (variants whose selected is true)\n"
              "set contrast of adjustments of theVariant to contrast of adjustments of theVariant "
              "+ 10\r"
              "set exposure of adjustments of theVariant to exposure of adjustments of theVariant "
              "+ 0.5\n"
              "end repeat");
    // Primary variant, relative value: the lines sit inside an if that does nothing when there is
    // no primary variant.
    EXPECT_EQ(v21.makeAdjustmentsScript({{Adjustment::exposure, "0.5"}}, true, false),
              "use application \"com.captureone.captureone14\"\n"
              "if primary variant is not missing value then\n"
              "set exposure of adjustments of primary variant to exposure of adjustments of "
              "primary variant + 0.5\n"
              "end if");
    // Selected variants, absolute values: there is no loop. Each line sets every selected variant
    // at once, and a comment line with quotes is placed first.
    EXPECT_EQ(v21.makeAdjustmentsScript(exposureAndContrast, false, true),
              "use application \"com.captureone.captureone14\"\n"
              "-- Testing \"quotes\"\n"
              "set contrast of adjustments of every variant whose selected is true to 10\r"
              "set exposure of adjustments of every variant whose selected is true to 0.5");
    // Primary variant, absolute value: the value is pasted as written, so a text value must carry
    // its own quotes.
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
    // With no settings, the body is an empty line, but the guard and the use line stay.
    EXPECT_EQ(v21.makeAdjustmentsScript({}, true, false),
              "use application \"com.captureone.captureone14\"\n"
              "if primary variant is not missing value then\n\nend if");
    // Version 11 names a different application in the use line. With no settings, the script ends
    // right after the comment line and its newline.
    EXPECT_EQ(CaptureOne(CaptureOneVersion::v11).makeAdjustmentsScript({}, false, true),
              "use application \"com.phaseone.captureone11\"\n-- Testing \"quotes\"\n");
    // With false as the last argument, scriptingValue returns the relative right-hand side used in
    // the lines above: the setting of the given target, plus the value.
    EXPECT_EQ(Adjustment(Adjustment::exposure).scriptingValue("0.5", "theVariant", false),
              "exposure of adjustments of theVariant + 0.5");
}

// The handler form takes a list of paths and sets the first variant of the image whose path
// matches each one. Values are set outright, and the sorted lines are joined by newlines here
// rather than carriage returns.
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
    // Empty settings leave an empty line inside the loop, with the handler and the loop intact.
    EXPECT_EQ(v21.makeAdjustmentsHandlerScript({}),
              "use application \"com.captureone.captureone14\"\n\n"
              "on makeAdjustments(thePaths)\nrepeat with thePath in thePaths\n\nend repeat\n"
              "end makeAdjustments");
}

// Adds the recording component and marks the client's bundle identifier as running, so the inline
// form passes its running check until a test clears the list.
class MakeAdjustmentsTest : public AdjustmentScriptTest {
protected:
    MakeAdjustmentsTest() { running.setBundleIdentifiers({v21.bundleID()}); }
    testsupport::ScopedScriptingComponent component;
    testsupport::ScopedRunningApplications running;
};

// The inline form compiles and then executes exactly the script that makeAdjustmentsScript returns
// for the same arguments.
TEST_F(MakeAdjustmentsTest, TheInlineScriptCompilesAndRunsOrSaysWhichStepFailed) {
    v21.makeAdjustments(exposureAndContrast, false, false);
    const QString source = v21.makeAdjustmentsScript(exposureAndContrast, false, false);
    EXPECT_EQ(component->compiled, std::vector{source});
    EXPECT_EQ(component->executed, std::vector{source});

    // A failed run with no message gets the fixed text No error message given and keeps the number
    // and the source. Its kind is executionError, not the couldNotExecute of handler calls.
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

    // A source that does not compile fails the run with the component's own message and number.
    component->compileError =
        testsupport::RecordingScriptingComponent::error(
            platform::Value(QStringLiteral("Expected end of line.")), platform::Value(-2741))
            .errorInfo;
    // The record is cleared so the check after the catch can show that a compile failure stops the
    // call before anything is executed.
    component->executed.clear();
    try {
        v21.makeAdjustments(exposureAndContrast, false, false);
        FAIL() << "no error";
    } catch (const AppleScriptBridge::Error& e) {
        EXPECT_EQ(e.kind(), AppleScriptBridge::Error::Kind::executionError);
        EXPECT_EQ(e.error(), "Expected end of line.");
        EXPECT_EQ(e.number(), -2741);
        EXPECT_EQ(e.source(), source);
    }
    EXPECT_TRUE(component->executed.empty());

    // With the application not running, the call throws CaptureOneError before anything is
    // compiled.
    running.set({});
    component->compiled.clear();
    EXPECT_THROW(v21.makeAdjustments(exposureAndContrast, true, true), captureone::CaptureOneError);
    EXPECT_TRUE(component->compiled.empty());
}

// The handler form compiles the handler script once and calls makeAdjustments once. All the paths
// go in a single list-of-texts argument, not one argument per path.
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

    // An error reply from the handler throws the bridge error, even with no paths and no settings.
    component->replies["makeAdjustments"] = testsupport::RecordingScriptingComponent::error(
        platform::Value(QStringLiteral("No image")), std::nullopt);
    EXPECT_THROW(v21.makeAdjustments({}, {}), AppleScriptBridge::Error);
}

// With no scripting component set up, both forms fail with the same text and number. The inline
// form reports executionError and the handler form couldNotExecute, matching the kinds seen above
// for script runs and for handler calls.
TEST(MakeAdjustmentsOnLinuxTest, WithoutAppleScriptBothFormsSayWhy) {
    testsupport::ScopedRunningApplications running;
    CaptureOne client(CaptureOneVersion::v23);
    // The client's application is marked as running, so the inline form passes the running check
    // and reaches the script step.
    running.setBundleIdentifiers({client.bundleID()});
    const QString reason = QStringLiteral("AppleScript is not available on this system.");
    try {
        client.makeAdjustments({{Adjustment::exposure, "1"}}, false, true);
        FAIL() << "no error";
    } catch (const AppleScriptBridge::Error& e) {
        EXPECT_EQ(e.kind(), AppleScriptBridge::Error::Kind::executionError);
        EXPECT_EQ(e.error(), reason);
        EXPECT_EQ(e.number(), -1750);
    }
    try {
        client.makeAdjustments({QUrl::fromLocalFile("/a.jpg")}, {{Adjustment::rating, "5"}});
        FAIL() << "no error";
    } catch (const AppleScriptBridge::Error& e) {
        EXPECT_EQ(e.kind(), AppleScriptBridge::Error::Kind::couldNotExecute);
        EXPECT_EQ(e.error(), reason);
        EXPECT_EQ(e.number(), -1750);
    }
}

} // namespace
