#pragma once

#include "CaptureOneVersion.h"
#include "RawValueEnum.h"

#include <QString>

#include <array>
#include <map>
#include <vector>

namespace captureone {

struct CaptureOneAdjustmentCases {
    enum Value {
#define CAPTURE_ONE_ADJUSTMENT(name, phrase) name,
#include "CaptureOneAdjustments.def"
#undef CAPTURE_ONE_ADJUSTMENT
    };
};

// A setting of an image variant in Capture One, by the exact AppleScript phrase of its property
// ("exposure of adjustments", "crop centerX"). 85 phrases are properties of a variant's
// adjustments, the others properties of the variant itself.
class CaptureOneAdjustment
    : public RawValueEnum<CaptureOneAdjustment, CaptureOneAdjustmentCases, QString, 137> {
public:
    using RawValueEnum::RawValueEnum;

    // The phrases in case order.
    static const std::array<QString, 137>& rawValues();
    static QString codingTypeName() { return QStringLiteral("CaptureOneAdjustment"); }

    // All 137 cases in declaration order.
    static const std::vector<CaptureOneAdjustment>& allCases();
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
};

// The settings a version has: captureOne11() for v11, and so on.
const std::vector<CaptureOneAdjustment>& adjustments(CaptureOneVersion version);

// Settings to apply, each to AppleScript expression text that goes into the script unchanged
// (a text value brings its own quotation marks).
using CaptureOneAdjustments = std::map<CaptureOneAdjustment, QString>;

} // namespace captureone
