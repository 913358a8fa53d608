#include "CaptureOneVersion.h"

#include "RawValueCoding.h"

#include <platform/Foundation/Bundle.h>

namespace captureone {

const std::array<CaptureOneVersion, 6>& CaptureOneVersion::allCases() {
    static constexpr std::array<CaptureOneVersion, 6> cases{v11, v12, v20, v21, v22, v23};
    return cases;
}

std::optional<CaptureOneVersion> CaptureOneVersion::fromRawValue(const QString& rawValue) {
    for (CaptureOneVersion version : allCases())
        if (version.rawValue() == rawValue)
            return version;
    return std::nullopt;
}

QString CaptureOneVersion::rawValue() const {
    return QString::number(11 + int(value_));
}

QString CaptureOneVersion::humanVersion() const {
    return value_ <= v12 ? rawValue() : QString::number(20 + int(value_) - int(v20));
}

QString CaptureOneVersion::bundleID() const {
    const QString prefix = value_ <= v12 ? QStringLiteral("com.phaseone.captureone")
                                         : QStringLiteral("com.captureone.captureone");
    return prefix + rawValue();
}

QString CaptureOneVersion::description() const {
    return QStringLiteral("Capture One ") + humanVersion();
}

QString CaptureOneVersion::scriptName() const {
    return QStringLiteral("CaptureOne") + humanVersion() + QStringLiteral("Actions");
}

QUrl CaptureOneVersion::scriptURL() const {
    const QString name = scriptName();
    const std::optional<QString> path =
        resourceBundle().pathForResource(name, QStringLiteral("applescript"));
    if (!path)
        qFatal("Could not locate %s.applescript", qUtf8Printable(name));
    return QUrl::fromLocalFile(*path);
}

void CaptureOneVersion::encode(platform::Encoder& encoder) const {
    encoder.singleValueContainer().encode(rawValue());
}

CaptureOneVersion CaptureOneVersion::decode(const platform::Decoder& decoder) {
    return decodeRawValue<CaptureOneVersion>(decoder);
}

const platform::Bundle& resourceBundle() {
    return platform::Bundle::module(QStringLiteral("Shutterlink_CaptureOne"));
}

} // namespace captureone
