#pragma once

#include <platform/Foundation/Coding.h>

#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>

namespace platform {
class Bundle;
}

namespace captureone {

// The supported versions of Capture One, oldest first. The raw value is the number that ends
// the version's bundle identifier; from version 20 on it differs from the version users see.
class CaptureOneVersion {
public:
    enum Value { v11, v12, v20, v21, v22, v23 };
    using RawValue = QString;

    constexpr CaptureOneVersion(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<CaptureOneVersion, 6>& allCases();
    // Exactly "11", "12", "13", "14", "15" or "16"; nothing for any other text.
    static std::optional<CaptureOneVersion> fromRawValue(const QString& rawValue);

    QString rawValue() const;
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

    // Coded as its raw value text.
    void encode(platform::Encoder& encoder) const;
    static CaptureOneVersion decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("CaptureOneVersion"); }

private:
    Value value_;
};

// This module's resource bundle "Shutterlink_CaptureOne.bundle", found once per run in the
// main bundle's resource folder, the resource folder of the bundle holding this code, or the
// main bundle's own folder. Stops the program with "unable to find bundle named
// Shutterlink_CaptureOne" when it is in none of them.
const platform::Bundle& resourceBundle();

} // namespace captureone

template <> struct std::hash<captureone::CaptureOneVersion> {
    std::size_t operator()(captureone::CaptureOneVersion v) const noexcept {
        return std::size_t(captureone::CaptureOneVersion::Value(v));
    }
};
