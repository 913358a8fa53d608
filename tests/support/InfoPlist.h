#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace testsupport {

// "<string>text</string>", escaped for XML.
QString plistString(const QString& text);

// Writes a fresh folder whose Info.plist (XML) holds the given keys with their XML values, in
// order, and returns the folder's path; open it with platform::Bundle::open. With `write` false
// the folder has no Info.plist at all.
QString bundleWithInfo(const QList<QPair<QString, QString>>& entries, bool write = true);

} // namespace testsupport
