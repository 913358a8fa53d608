/*
 * Lists every adjustment case and its script phrase, and decides which cases each Capture One
 * version supports. Each version's list is allCases() minus the cases it names, built once on
 * first use. adjustments(version) picks the list, available() searches it, and scriptingValue
 * turns a value into the right side of a set statement.
 */
#include "CaptureOneAdjustment.h"

#include <algorithm>
#include <array>

namespace captureone {

const std::array<QString, 137>& CaptureOneAdjustment::rawValues() {
    // The entries follow the .def order; more entries than 137 fail to compile.
    static const std::array<QString, 137> phrases{
#define CAPTURE_ONE_ADJUSTMENT(name, phrase) QStringLiteral(phrase),
#include "CaptureOneAdjustments.def"
#undef CAPTURE_ONE_ADJUSTMENT
    };
    return phrases;
}

namespace {

// All cases but the given ones, in declaration order.
std::vector<CaptureOneAdjustment>
without(std::initializer_list<CaptureOneAdjustment::Value> absent) {
    std::vector<CaptureOneAdjustment> list;
    for (CaptureOneAdjustment adjustment : CaptureOneAdjustment::allCases())
        if (std::find(absent.begin(), absent.end(), adjustment) == absent.end())
            list.push_back(adjustment);
    return list;
}

} // namespace

const std::vector<CaptureOneAdjustment>& CaptureOneAdjustment::allCases() {
    static const std::vector<CaptureOneAdjustment> list = [] {
        std::vector<CaptureOneAdjustment> cases;
        // The loop walks every value from adjustments to whiteRecovery, so those must stay the
        // first and last enumerators, with contiguous values between them.
        for (int v = adjustments; v <= whiteRecovery; ++v)
            cases.emplace_back(Value(v));
        return cases;
    }();
    return list;
}

const std::vector<CaptureOneAdjustment>& CaptureOneAdjustment::captureOne11() {
    static const std::vector<CaptureOneAdjustment> list =
        without({blackAndWhite,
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
                 colorEditorSettings,
                 cropOutsideImage,
                 currentLayer,
                 dehazeAmount,
                 dehazeColor,
                 greenCurve,
                 highlightAdjustment,
                 lensCorrection,
                 levelTargetHighlightBlue,
                 levelTargetHighlightGreen,
                 levelTargetHighlightRed,
                 levelTargetShadowBlue,
                 levelTargetShadowGreen,
                 levelTargetShadowRed,
                 lumaCurve,
                 redCurve,
                 rgbCurve,
                 vignettingAmount,
                 vignettingMethod,
                 whiteRecovery});
    return list;
}

const std::vector<CaptureOneAdjustment>& CaptureOneAdjustment::captureOne12() {
    static const std::vector<CaptureOneAdjustment> list =
        without({blackRecovery, cropOutsideImage, dehazeAmount, dehazeColor, highlightAdjustment,
                 whiteRecovery});
    return list;
}

const std::vector<CaptureOneAdjustment>& CaptureOneAdjustment::captureOne20() {
    static const std::vector<CaptureOneAdjustment> list =
        without({cropOutsideImage, dehazeAmount, dehazeColor});
    return list;
}

const std::vector<CaptureOneAdjustment>& CaptureOneAdjustment::captureOne21() {
    static const std::vector<CaptureOneAdjustment> list = without({cropOutsideImage});
    return list;
}

const std::vector<CaptureOneAdjustment>& CaptureOneAdjustment::captureOne22() {
    return allCases();
}

const std::vector<CaptureOneAdjustment>& CaptureOneAdjustment::captureOne23() {
    return allCases();
}

const std::vector<CaptureOneAdjustment>& adjustments(CaptureOneVersion version) {
    // v23 and any value outside the named cases reach the final return.
    switch (version) {
    case CaptureOneVersion::v11:
        return CaptureOneAdjustment::captureOne11();
    case CaptureOneVersion::v12:
        return CaptureOneAdjustment::captureOne12();
    case CaptureOneVersion::v20:
        return CaptureOneAdjustment::captureOne20();
    case CaptureOneVersion::v21:
        return CaptureOneAdjustment::captureOne21();
    case CaptureOneVersion::v22:
        return CaptureOneAdjustment::captureOne22();
    case CaptureOneVersion::v23:
        break;
    }
    return CaptureOneAdjustment::captureOne23();
}

bool CaptureOneAdjustment::available(CaptureOneVersion version) const {
    // Qualified because inside the class the bare name adjustments is the first enumerator, not
    // this function.
    const auto& list = captureone::adjustments(version);
    return std::find(list.begin(), list.end(), *this) != list.end();
}

QString CaptureOneAdjustment::scriptingValue(const QString& value, const QString& variantName,
                                             bool absolute) const {
    // Relative values become an addition to the current one, for example "P of theVariant + 0.5"
    // for P the raw value; black and white always takes its value verbatim.
    if (absolute || *this == blackAndWhite)
        return value;
    return rawValue() + QStringLiteral(" of ") + variantName + QStringLiteral(" + ") + value;
}

} // namespace captureone
