#pragma once

// Remembering files across runs in user defaults. Linux has no sandbox, so a bookmark's data
// is the file's absolute path; resolving checks that the file is still there.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace kx {

// The bookmark data of an existing local file or folder, or nothing.
std::optional<QByteArray> bookmarkData(const QUrl& url);
// The URL a bookmark's data names, when the data is a bookmark and its file still exists.
std::optional<QUrl> resolveBookmarkData(const QByteArray& data);

// Stores the URL's bookmark under the key; no URL, or one that cannot be bookmarked, removes
// the key.
void setSecureURL(platform::UserDefaults& defaults, const std::optional<QUrl>& url,
                  const QString& key);
// The URL resolved from the bookmark under the key; nothing when the key holds no data or data
// that does not resolve. The stored data is never changed.
std::optional<QUrl> secureURL(const platform::UserDefaults& defaults, const QString& key);

} // namespace kx
