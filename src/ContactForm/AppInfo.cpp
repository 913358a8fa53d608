/*
 * Reads the application's name, versions and bundle identifier from an information dictionary, by
 * default the main bundle's, and formats them into a version line and a message footer.
 */
#include "AppInfo.h"

#include <platform/Foundation/Bundle.h>

namespace contactform {

namespace {

QString stringFor(const platform::Dictionary& info, const QString& key) {
    const platform::Value* value = info.find(key);
    return value && value->isString() ? value->toString() : QString();
}

platform::Dictionary mainInfoDictionary() {
    const auto& info = platform::Bundle::main().infoDictionary();
    return info ? *info : platform::Dictionary();
}

} // namespace

AppInfo::AppInfo() : AppInfo(mainInfoDictionary()) {}

AppInfo::AppInfo(const platform::Dictionary& info)
    : name(stringFor(info, platform::Bundle::nameKey)),
      version(stringFor(info, platform::Bundle::versionKey)),
      shortVersion(stringFor(info, platform::Bundle::shortVersionKey)),
      bundleID(stringFor(info, platform::Bundle::identifierKey)) {}

QString AppInfo::versionString() const {
    // Empty parts keep their spaces and brackets: with no short version, name "Notes" and version
    // "34" give "Notes  (34)".
    return name + u' ' + shortVersion + QStringLiteral(" (") + version + u')';
}

QString AppInfo::defaultFooter() const {
    return QStringLiteral("\n\n-------\n") + versionString();
}

} // namespace contactform
