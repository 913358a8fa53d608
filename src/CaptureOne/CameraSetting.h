#pragma once

#include "CameraAction.h"

#include <platform/Foundation/Coding.h>

#include <QString>

namespace captureone {

// A change of a camera setting: the action, and the value a reset goes back to.
struct CameraSetting {
    CameraAction action;
    QString defaultValue;

    CameraSetting(CameraAction action, QString defaultValue)
        : action(action), defaultValue(std::move(defaultValue)) {}

    // Keys "action" (the action's raw value) and "defaultValue", both required.
    void encode(platform::Encoder& encoder) const;
    static CameraSetting decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("CameraSetting"); }
};

} // namespace captureone
