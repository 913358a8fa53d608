#pragma once

#include "RawValueEnum.h"

#include <QString>

#include <array>

namespace captureone {

struct CameraAttributeCases {
    enum Value { iso, shutterSpeed, aperture, exposureCompensation };
};

// A tethered camera's setting that the camera handlers address, by its text raw value: "ISO",
// "Shutter Speed", "Aperture", "Exposure Compensation" (letter case counts).
class CameraAttribute : public RawValueEnum<CameraAttribute, CameraAttributeCases, QString, 4> {
public:
    using RawValueEnum::RawValueEnum;

    static const std::array<QString, 4>& rawValues();
    static QString codingTypeName() { return QStringLiteral("CameraAttribute"); }
};

} // namespace captureone
