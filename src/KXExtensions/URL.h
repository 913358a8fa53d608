#pragma once

// File-name and web-address helpers on QUrl. "Extension" is the part of the last path
// component after its last dot (none for a name that starts with its only dot or ends in one).

#include <platform/Foundation/Describe.h>

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <iterator>

namespace kx {

QString lastPathComponent(const QUrl& url);
QString pathExtension(const QUrl& url);
QUrl deletingPathExtension(const QUrl& url);
QUrl deletingLastPathComponent(const QUrl& url);
QUrl appendingPathComponent(const QUrl& url, const QString& component);
// Unchanged for an empty extension.
QUrl appendingPathExtension(const QUrl& url, const QString& extension);

// The last path component without its extension: archive.tar.gz gives archive.tar.
QString filename(const QUrl& url);

// photo.png -> photo-2.png -> photo-3.png (see the text form of incrementingCounter), in the
// same folder and with the same extension.
QUrl incrementingCounter(const QUrl& url, std::int64_t starting, std::int64_t by,
                         const QString& format, const QString& delimiter);
void incrementCounter(QUrl& url, std::int64_t starting, std::int64_t by, const QString& format,
                      const QString& delimiter);

QUrl replacingPathExtension(const QUrl& url, const QString& extension);
void replacePathExtension(QUrl& url, const QString& extension);

// Replaces the last path component by `name` (used as given); with preserveExtension the old
// extension is added to it.
QUrl replacingLastPathComponent(const QUrl& url, const QString& name, bool preserveExtension);
void replaceLastPathComponent(QUrl& url, const QString& name, bool preserveExtension);

// Percent-encodes a query key or value: what a query allows stays, except "&" and "=", which
// separate the pairs; everything else becomes its UTF-8 bytes in upper-case hexadecimal.
QString percentEncodedQueryComponent(const QString& text);

// "key=value&key=value" of the pairs of a map (std::map, QMap, QHash, a list of pairs), in the
// map's own order. An empty map gives empty text.
template <class Map> QString queryParameters(const Map& map) {
    QStringList pairs;
    for (auto it = std::begin(map); it != std::end(map); ++it) {
        if constexpr (requires {
                          it.key();
                          it.value();
                      })
            pairs << percentEncodedQueryComponent(platform::describe(it.key())) + u'=' +
                         percentEncodedQueryComponent(platform::describe(it.value()));
        else
            pairs << percentEncodedQueryComponent(platform::describe(it->first)) + u'=' +
                         percentEncodedQueryComponent(platform::describe(it->second));
    }
    return pairs.join(u'&');
}

// The URL's text, "?" and the query text of the map, read as a URL. An existing query or
// fragment is not looked at: the query always follows a new "?". Invalid (QUrl::isValid()
// false) when the text does not read as a URL.
QUrl appendingQueryText(const QUrl& url, const QString& query);
template <class Map> QUrl appendingQueryParameters(const QUrl& url, const Map& parameters) {
    return appendingQueryText(url, queryParameters(parameters));
}

} // namespace kx
