#pragma once

#include "CaptureOneVersion.h"

#include <platform/Foundation/Coding.h>

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace captureone {

// A setting of an image variant in Capture One, by the exact AppleScript phrase of its property
// ("exposure of adjustments", "crop centerX"). 85 phrases are properties of a variant's
// adjustments, the others properties of the variant itself.
class CaptureOneAdjustment {
public:
    enum Value {
        adjustments,
        blackAndWhite,
        blackAndWhiteBlueSensitivity,
        blackAndWhiteCyanSensitivity,
        blackAndWhiteGreenSensitivity,
        blackAndWhiteMagentaSensitivity,
        blackAndWhiteRedSensitivity,
        blackAndWhiteSplitHighlightHue,
        blackAndWhiteSplitHighlightSaturation,
        blackAndWhiteSplitShadowHue,
        blackAndWhiteSplitShadowSaturation,
        blackAndWhiteYellowSensitivity,
        blackRecovery,
        blueCurve,
        brightness,
        clarityAmount,
        clarityMethod,
        clarityStructure,
        colorBalanceHighlightHue,
        colorBalanceHighlightLightness,
        colorBalanceHighlightSaturation,
        colorBalanceMasterHue,
        colorBalanceMasterSaturation,
        colorBalanceMidtoneHue,
        colorBalanceMidtoneLightness,
        colorBalanceMidtoneSaturation,
        colorBalanceShadowHue,
        colorBalanceShadowLightness,
        colorBalanceShadowSaturation,
        colorEditorSettings,
        colorProfile,
        colorTag,
        contactAddress,
        contactCity,
        contactCountry,
        contactCreator,
        contactCreatorJobTitle,
        contactEmail,
        contactPhone,
        contactPostalCode,
        contactState,
        contactWebsite,
        contentCategory,
        contentDescription,
        contentDescriptionWriter,
        contentHeadline,
        contentSubjectCodes,
        contentSupplementalCategories,
        contrast,
        crop,
        cropCenter,
        cropCenterx,
        cropCentery,
        cropHeight,
        cropOutsideImage,
        cropSize,
        cropWidth,
        currentLayer,
        dehazeAmount,
        dehazeColor,
        exposure,
        filmCurve,
        filmGrainGranularity,
        filmGrainImpact,
        filmGrainType,
        flip,
        gettyOriginalFilename,
        gettyParentMeid,
        gettyPersonalities,
        greenCurve,
        highlightAdjustment,
        highlightRecovery,
        imageCity,
        imageCountry,
        imageCountryCode,
        imageIntellectualGenre,
        imageLocation,
        imageScenes,
        imageState,
        lccColorCast,
        lccDustRemoval,
        lccUniformLight,
        lccUniformLightAmount,
        lensCorrection,
        levelHighlightBlue,
        levelHighlightGreen,
        levelHighlightRed,
        levelHighlightRgb,
        levelMidtoneBlue,
        levelMidtoneGreen,
        levelMidtoneRed,
        levelMidtoneRgb,
        levelShadowBlue,
        levelShadowGreen,
        levelShadowRed,
        levelShadowRgb,
        levelTargetHighlightBlue,
        levelTargetHighlightGreen,
        levelTargetHighlightRed,
        levelTargetHighlightRgb,
        levelTargetShadowBlue,
        levelTargetShadowGreen,
        levelTargetShadowRed,
        levelTargetShadowRgb,
        lumaCurve,
        moireAmount,
        moirePattern,
        noiseReductionColor,
        noiseReductionDetails,
        noiseReductionLuminance,
        noiseReductionSinglePixel,
        orientation,
        pick,
        rating,
        redCurve,
        rgbCurve,
        rotation,
        saturation,
        shadowRecovery,
        sharpeningAmount,
        sharpeningHaloSuppression,
        sharpeningRadius,
        sharpeningThreshold,
        statusCopyrightNotice,
        statusInstructions,
        statusJobIdentifier,
        statusProvider,
        statusRightsUsageTerms,
        statusSource,
        statusTitle,
        styles,
        temperature,
        tint,
        vignettingAmount,
        vignettingMethod,
        whiteBalancePreset,
        whiteRecovery
    };
    using RawValue = QString;

    constexpr CaptureOneAdjustment(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // All 137 cases in declaration order.
    static const std::vector<CaptureOneAdjustment>& allCases();
    // The phrase.
    QString rawValue() const;
    // The case with exactly this phrase (letter case counts), or nothing.
    static std::optional<CaptureOneAdjustment> fromRawValue(const QString& rawValue);

    // The settings each version has, in declaration order.
    static const std::vector<CaptureOneAdjustment>& captureOne11();
    static const std::vector<CaptureOneAdjustment>& captureOne12();
    static const std::vector<CaptureOneAdjustment>& captureOne20();
    static const std::vector<CaptureOneAdjustment>& captureOne21();
    static const std::vector<CaptureOneAdjustment>& captureOne22();
    static const std::vector<CaptureOneAdjustment>& captureOne23();

    // Whether the version has this setting.
    bool available(CaptureOneVersion version) const;

    // The expression assigned to the setting: the value text itself when absolute (and always
    // for blackAndWhite), else "<phrase> of <variantName> + <value>".
    QString scriptingValue(const QString& value, const QString& variantName, bool absolute) const;

    // Coded as its phrase; a text that is no case's phrase fails to decode.
    void encode(platform::Encoder& encoder) const;
    static CaptureOneAdjustment decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("CaptureOneAdjustment"); }

private:
    Value value_;
};

// The settings a version has: captureOne11() for v11, and so on.
const std::vector<CaptureOneAdjustment>& adjustments(CaptureOneVersion version);

// Settings to apply, each to AppleScript expression text that goes into the script unchanged
// (a text value brings its own quotation marks).
using CaptureOneAdjustments = std::map<CaptureOneAdjustment, QString>;

} // namespace captureone

template <> struct std::hash<captureone::CaptureOneAdjustment> {
    std::size_t operator()(captureone::CaptureOneAdjustment v) const noexcept {
        return qHash(v.rawValue());
    }
};
