/*
 * Maps each supported Capture One version to its bundle identifier, user-facing number,
 * description and handler script name, and locates that script in this module's resource bundle.
 * humanVersion feeds description and scriptName, and scriptName in turn feeds scriptURL.
 */
#include "CaptureOneVersion.h"

#include <platform/Foundation/Bundle.h>

namespace captureone {

const std::array<CaptureOneVersion, 6>& CaptureOneVersion::allCases() {
    // Same order as CaptureOneVersionCases, oldest first.
    static constexpr std::array<CaptureOneVersion, 6> cases{v11, v12, v20, v21, v22, v23};
    return cases;
}

// Index i holds the raw value of the case at position i, so v20 is "13".
const std::array<QString, 6>& CaptureOneVersion::rawValues() {
    static const std::array<QString, 6> values{QStringLiteral("11"), QStringLiteral("12"),
                                               QStringLiteral("13"), QStringLiteral("14"),
                                               QStringLiteral("15"), QStringLiteral("16")};
    return values;
}

QString CaptureOneVersion::humanVersion() const {
    // From v20 on the number counts up from 20 by case position: v20 at position 2 gives 20 + 2 -
    // 2 = 20, and v23 at position 5 gives 23.
    return Value(*this) <= v12 ? rawValue() : QString::number(20 + int(Value(*this)) - int(v20));
}

QString CaptureOneVersion::bundleID() const {
    // The prefix changes at v20 and the raw value ends the identifier, so v12 is
    // "com.phaseone.captureone12" and v20 is "com.captureone.captureone13".
    const QString prefix = Value(*this) <= v12 ? QStringLiteral("com.phaseone.captureone")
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
    // qFatal ends the program, so the path is always present after this check.
    if (!path)
        qFatal("Could not locate %s.applescript", qUtf8Printable(name));
    return QUrl::fromLocalFile(*path);
}

const platform::Bundle& resourceBundle() {
    return platform::Bundle::module(QStringLiteral("Shutterlink_CaptureOne"));
}

} // namespace captureone
