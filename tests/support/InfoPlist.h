#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace testsupport {

// "<string>text</string>", escaped for XML.
QString plistString(const QString& text);

// Writes a fresh folder whose Info.plist (XML) holds the given keys with their XML values, in
// order, and returns the folder's path; open it with platform::Bundle::open. With `write` false
// the folder has no Info.plist at all.
QString bundleWithInfo(const QList<QPair<QString, QString>>& entries, bool write = true);

// The text under `key` in the property list at `path`, as Python's plistlib reads it; nothing when
// the file does not read or the key holds no text. For the program's built Info.plist
// (platform::Bundle::main().resourcePath() + "/Info.plist"), whose addresses are build settings.
std::optional<QString> infoPlistString(const QString& path, const QString& key);

} // namespace testsupport
