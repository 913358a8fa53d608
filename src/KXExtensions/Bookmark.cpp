/*
 * Saves local files in user defaults as the UTF-8 bytes of a cleaned absolute path and reads them
 * back. setSecureURL writes through bookmarkData and secureURL reads through resolveBookmarkData,
 * so those two must agree on that byte format.
 */
#include "Bookmark.h"

#include "Utf8.h"

#include <platform/Foundation/UserDefaults.h>

#include <QDir>
#include <QFileInfo>

namespace kx {

std::optional<QByteArray> bookmarkData(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return std::nullopt;
    // cleanPath removes "." and ".." parts and doubled slashes, so "/a/./b/../c" is stored as
    // "/a/c".
    return QDir::cleanPath(info.absoluteFilePath()).toUtf8();
}

std::optional<QUrl> resolveBookmarkData(const QByteArray& data) {
    const auto path = utf8String(data);
    // Relative paths and embedded NULs are refused before the file system is asked about the path.
    if (!path || !path->startsWith(u'/') || path->contains(QChar(u'\0')) ||
        !QFileInfo::exists(*path))
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

void setSecureURL(platform::UserDefaults& defaults, const std::optional<QUrl>& url,
                  const QString& key) {
    // A missing URL and a file that no longer exists both remove the key.
    const std::optional<QByteArray> data = url ? bookmarkData(*url) : std::nullopt;
    if (data)
        defaults.setData(key, *data);
    else
        defaults.remove(key);
}

std::optional<QUrl> secureURL(const platform::UserDefaults& defaults, const QString& key) {
    const std::optional<QByteArray> data = defaults.data(key);
    if (!data)
        return std::nullopt;
    return resolveBookmarkData(*data);
}

} // namespace kx
