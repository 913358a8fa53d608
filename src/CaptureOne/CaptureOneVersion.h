#pragma once

#include "RawValueEnum.h"

#include <QString>
#include <QUrl>

#include <array>

namespace platform {
class Bundle;
}

namespace captureone {

struct CaptureOneVersionCases {
    enum Value { v11, v12, v20, v21, v22, v23 };
};

// The supported versions of Capture One, oldest first. The raw value is the number that ends
// the version's bundle identifier ("11" to "16"); from version 20 on it differs from the
// version users see.
class CaptureOneVersion
    : public RawValueEnum<CaptureOneVersion, CaptureOneVersionCases, QString, 6> {
public:
    using RawValueEnum::RawValueEnum;

    static const std::array<QString, 6>& rawValues();
    static QString codingTypeName() { return QStringLiteral("CaptureOneVersion"); }
    static const std::array<CaptureOneVersion, 6>& allCases();

    // The version number users see: "11", "12", "20", "21", "22", "23".
    QString humanVersion() const;
    // "com.phaseone.captureone11", …, "com.captureone.captureone16".
    QString bundleID() const;
    // "Capture One 21".
    QString description() const;
    // "CaptureOne21Actions".
    QString scriptName() const;
    // The version's handler script in this module's resource bundle. Stops the program with
    // "Could not locate <scriptName>.applescript" when the bundle lacks it: the installation
    // is broken.
    QUrl scriptURL() const;
};

// This module's resource bundle "Shutterlink_CaptureOne.bundle", found once per run in the
// main bundle's resource folder, the resource folder of the bundle holding this code, or the
// main bundle's own folder. Stops the program with "unable to find bundle named
// Shutterlink_CaptureOne" when it is in none of them.
const platform::Bundle& resourceBundle();

} // namespace captureone
