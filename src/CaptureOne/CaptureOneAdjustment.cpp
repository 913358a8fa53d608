#include "CaptureOneAdjustment.h"

#include "RawValueCoding.h"

#include <algorithm>
#include <array>

namespace captureone {

namespace {

const std::array<QString, 137>& phrases() {
    static const std::array<QString, 137> list{
        QStringLiteral("adjustments"),
        QStringLiteral("black and white of adjustments"),
        QStringLiteral("black and white blue sensitivity of adjustments"),
        QStringLiteral("black and white cyan sensitivity of adjustments"),
        QStringLiteral("black and white green sensitivity of adjustments"),
        QStringLiteral("black and white magenta sensitivity of adjustments"),
        QStringLiteral("black and white red sensitivity of adjustments"),
        QStringLiteral("black and white split highlight hue of adjustments"),
        QStringLiteral("black and white split highlight saturation of adjustments"),
        QStringLiteral("black and white split shadow hue of adjustments"),
        QStringLiteral("black and white split shadow saturation of adjustments"),
        QStringLiteral("black and white yellow sensitivity of adjustments"),
        QStringLiteral("black recovery of adjustments"),
        QStringLiteral("blue curve of adjustments"),
        QStringLiteral("brightness of adjustments"),
        QStringLiteral("clarity amount of adjustments"),
        QStringLiteral("clarity method of adjustments"),
        QStringLiteral("clarity structure of adjustments"),
        QStringLiteral("color balance highlight hue of adjustments"),
        QStringLiteral("color balance highlight lightness of adjustments"),
        QStringLiteral("color balance highlight saturation of adjustments"),
        QStringLiteral("color balance master hue of adjustments"),
        QStringLiteral("color balance master saturation of adjustments"),
        QStringLiteral("color balance midtone hue of adjustments"),
        QStringLiteral("color balance midtone lightness of adjustments"),
        QStringLiteral("color balance midtone saturation of adjustments"),
        QStringLiteral("color balance shadow hue of adjustments"),
        QStringLiteral("color balance shadow lightness of adjustments"),
        QStringLiteral("color balance shadow saturation of adjustments"),
        QStringLiteral("color editor settings of adjustments"),
        QStringLiteral("color profile of adjustments"),
        QStringLiteral("color tag"),
        QStringLiteral("contact address"),
        QStringLiteral("contact city"),
        QStringLiteral("contact country"),
        QStringLiteral("contact creator"),
        QStringLiteral("contact creator job title"),
        QStringLiteral("contact email"),
        QStringLiteral("contact phone"),
        QStringLiteral("contact postal code"),
        QStringLiteral("contact state"),
        QStringLiteral("contact website"),
        QStringLiteral("content category"),
        QStringLiteral("content description"),
        QStringLiteral("content description writer"),
        QStringLiteral("content headline"),
        QStringLiteral("content subject codes"),
        QStringLiteral("content supplemental categories"),
        QStringLiteral("contrast of adjustments"),
        QStringLiteral("crop"),
        QStringLiteral("crop center"),
        QStringLiteral("crop centerX"),
        QStringLiteral("crop centerY"),
        QStringLiteral("crop height"),
        QStringLiteral("crop outside image"),
        QStringLiteral("crop size"),
        QStringLiteral("crop width"),
        QStringLiteral("current layer"),
        QStringLiteral("dehaze amount of adjustments"),
        QStringLiteral("dehaze color of adjustments"),
        QStringLiteral("exposure of adjustments"),
        QStringLiteral("film curve of adjustments"),
        QStringLiteral("film grain granularity of adjustments"),
        QStringLiteral("film grain impact of adjustments"),
        QStringLiteral("film grain type of adjustments"),
        QStringLiteral("flip of adjustments"),
        QStringLiteral("Getty original filename"),
        QStringLiteral("Getty parent MEID"),
        QStringLiteral("Getty personalities"),
        QStringLiteral("green curve of adjustments"),
        QStringLiteral("highlight adjustment of adjustments"),
        QStringLiteral("highlight recovery of adjustments"),
        QStringLiteral("image city"),
        QStringLiteral("image country"),
        QStringLiteral("image country code"),
        QStringLiteral("image intellectual genre"),
        QStringLiteral("image location"),
        QStringLiteral("image scenes"),
        QStringLiteral("image state"),
        QStringLiteral("LCC color cast"),
        QStringLiteral("LCC dust removal"),
        QStringLiteral("LCC uniform light"),
        QStringLiteral("LCC uniform light amount"),
        QStringLiteral("lens correction"),
        QStringLiteral("level highlight blue of adjustments"),
        QStringLiteral("level highlight green of adjustments"),
        QStringLiteral("level highlight red of adjustments"),
        QStringLiteral("level highlight rgb of adjustments"),
        QStringLiteral("level midtone blue of adjustments"),
        QStringLiteral("level midtone green of adjustments"),
        QStringLiteral("level midtone red of adjustments"),
        QStringLiteral("level midtone rgb of adjustments"),
        QStringLiteral("level shadow blue of adjustments"),
        QStringLiteral("level shadow green of adjustments"),
        QStringLiteral("level shadow red of adjustments"),
        QStringLiteral("level shadow rgb of adjustments"),
        QStringLiteral("level target highlight blue of adjustments"),
        QStringLiteral("level target highlight green of adjustments"),
        QStringLiteral("level target highlight red of adjustments"),
        QStringLiteral("level target highlight rgb of adjustments"),
        QStringLiteral("level target shadow blue of adjustments"),
        QStringLiteral("level target shadow green of adjustments"),
        QStringLiteral("level target shadow red of adjustments"),
        QStringLiteral("level target shadow rgb of adjustments"),
        QStringLiteral("luma curve of adjustments"),
        QStringLiteral("moire amount of adjustments"),
        QStringLiteral("moire pattern of adjustments"),
        QStringLiteral("noise reduction color of adjustments"),
        QStringLiteral("noise reduction details of adjustments"),
        QStringLiteral("noise reduction luminance of adjustments"),
        QStringLiteral("noise reduction single pixel of adjustments"),
        QStringLiteral("orientation of adjustments"),
        QStringLiteral("pick"),
        QStringLiteral("rating"),
        QStringLiteral("red curve of adjustments"),
        QStringLiteral("rgb curve of adjustments"),
        QStringLiteral("rotation of adjustments"),
        QStringLiteral("saturation of adjustments"),
        QStringLiteral("shadow recovery of adjustments"),
        QStringLiteral("sharpening amount of adjustments"),
        QStringLiteral("sharpening halo suppression of adjustments"),
        QStringLiteral("sharpening radius of adjustments"),
        QStringLiteral("sharpening threshold of adjustments"),
        QStringLiteral("status copyright notice"),
        QStringLiteral("status instructions"),
        QStringLiteral("status job identifier"),
        QStringLiteral("status provider"),
        QStringLiteral("status rights usage terms"),
        QStringLiteral("status source"),
        QStringLiteral("status title"),
        QStringLiteral("styles"),
        QStringLiteral("temperature of adjustments"),
        QStringLiteral("tint of adjustments"),
        QStringLiteral("vignetting amount of adjustments"),
        QStringLiteral("vignetting method of adjustments"),
        QStringLiteral("white balance preset of adjustments"),
        QStringLiteral("white recovery of adjustments")};
    return list;
}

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
        for (int v = adjustments; v <= whiteRecovery; ++v)
            cases.emplace_back(Value(v));
        return cases;
    }();
    return list;
}

QString CaptureOneAdjustment::rawValue() const {
    return phrases()[std::size_t(value_)];
}

std::optional<CaptureOneAdjustment> CaptureOneAdjustment::fromRawValue(const QString& rawValue) {
    const auto& list = phrases();
    const auto found = std::find(list.begin(), list.end(), rawValue);
    if (found == list.end())
        return std::nullopt;
    return CaptureOneAdjustment(Value(found - list.begin()));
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
    const auto& list = captureone::adjustments(version);
    return std::find(list.begin(), list.end(), *this) != list.end();
}

QString CaptureOneAdjustment::scriptingValue(const QString& value, const QString& variantName,
                                             bool absolute) const {
    if (absolute || value_ == blackAndWhite)
        return value;
    return rawValue() + QStringLiteral(" of ") + variantName + QStringLiteral(" + ") + value;
}

void CaptureOneAdjustment::encode(platform::Encoder& encoder) const {
    encoder.singleValueContainer().encode(rawValue());
}

CaptureOneAdjustment CaptureOneAdjustment::decode(const platform::Decoder& decoder) {
    return decodeRawValue<CaptureOneAdjustment>(decoder);
}

} // namespace captureone
