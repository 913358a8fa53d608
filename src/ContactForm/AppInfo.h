#pragma once

#include <platform/Foundation/Value.h>

#include <QString>

namespace contactform {

// The application's name and versions from an information dictionary; a missing key, or a value
// that is not a string, gives empty text.
struct AppInfo {
    // From the main bundle's information dictionary (an empty one when it has none).
    AppInfo();
    explicit AppInfo(const platform::Dictionary& infoDictionary);

    QString name;
    QString version;
    QString shortVersion;
    QString bundleID;

    // "Notes 1.2 (34)".
    QString versionString() const;
    // Two line feeds, seven hyphens, a line feed and the version string.
    QString defaultFooter() const;
};

} // namespace contactform
