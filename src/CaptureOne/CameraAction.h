#pragma once

#include "RawValueEnum.h"

#include <QString>

#include <array>

namespace captureone {

struct CameraActionCases {
    enum Value { reset, increment, decrement };
};

// What to do to a camera setting, by its text raw value: "resetSetting", "incrementSetting",
// "decrementSetting".
class CameraAction : public RawValueEnum<CameraAction, CameraActionCases, QString, 3> {
public:
    using RawValueEnum::RawValueEnum;

    static const std::array<QString, 3>& rawValues();
    static QString codingTypeName() { return QStringLiteral("CameraAction"); }
};

} // namespace captureone
