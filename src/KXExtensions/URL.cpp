/*
 * Each path helper reads the fully decoded path, cuts it with split into folder, last component
 * and trailing slash, edits one part, and writes the result back through withPath, leaving scheme,
 * host, query and fragment as they were. The counter, rename and replace helpers are built by
 * chaining the single-step read, delete and append helpers.
 */
#include "URL.h"

#include "String.h"

namespace kx {

namespace {

// The path split into its folder part (with the trailing slash), its last component, and a
// trailing slash after that component.
struct PathParts {
    QString folder;
    QString last;
    bool trailingSlash = false;
};

// A trailing slash is set aside first, so "/a/b/" gives folder "/a/" and last "b"; a lone "/" is
// kept whole (folder "/", empty last); a path with no slash gets an empty folder, since
// lastIndexOf gives -1 and left(0) is empty.
PathParts split(const QString& path) {
    PathParts parts;
    QString p = path;
    if (p.size() > 1 && p.endsWith(u'/')) {
        parts.trailingSlash = true;
        p.chop(1);
    }
    const qsizetype slash = p.lastIndexOf(u'/');
    parts.folder = p.left(slash + 1);
    parts.last = p.mid(slash + 1);
    return parts;
}

QString join(const PathParts& parts) {
    return parts.folder + parts.last + (parts.trailingSlash ? QStringLiteral("/") : QString());
}

// Gives -1 when the name has no dot, starts with it (".profile") or ends with it ("file.");
// "a.tar.gz" gives 5, the last dot.
qsizetype extensionDot(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && dot < name.size() - 1 ? dot : -1;
}

// The paths built here are decoded text, so they go back in decoded mode and QUrl encodes what it
// needs.
QUrl withPath(QUrl url, const QString& path) {
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

} // namespace

QString lastPathComponent(const QUrl& url) {
    const QString path = url.path(QUrl::FullyDecoded);
    // The root path is its own last component; otherwise a trailing slash is skipped, so "/a/b/"
    // gives "b".
    return path == u"/" ? path : split(path).last;
}

QString pathExtension(const QUrl& url) {
    const QString name = split(url.path(QUrl::FullyDecoded)).last;
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QUrl deletingPathExtension(const QUrl& url) {
    PathParts parts = split(url.path(QUrl::FullyDecoded));
    const qsizetype dot = extensionDot(parts.last);
    if (dot < 0)
        return url;
    // The trailing slash survives: "/a/b.txt/" becomes "/a/b/".
    parts.last.truncate(dot);
    return withPath(url, join(parts));
}

QUrl deletingLastPathComponent(const QUrl& url) {
    const QString path = url.path(QUrl::FullyDecoded);
    // An empty or root path has nothing to remove; "/a/b.txt" and "/a/b/" both give "/a/".
    if (path.isEmpty() || path == u"/")
        return url;
    return withPath(url, split(path).folder);
}

QUrl appendingPathComponent(const QUrl& url, const QString& component) {
    QString path = url.path(QUrl::FullyDecoded);
    // A slash is added only when missing, so "/a" and "/a/" both lead to "/a/name".
    if (!path.endsWith(u'/'))
        path += u'/';
    return withPath(url, path + component);
}

QUrl appendingPathExtension(const QUrl& url, const QString& extension) {
    if (extension.isEmpty())
        return url;
    PathParts parts = split(url.path(QUrl::FullyDecoded));
    // The root and empty paths have no name to attach to. A trailing slash ends up after the
    // extension: "/a/b/" with "txt" gives "/a/b.txt/".
    if (parts.last.isEmpty())
        return url;
    parts.last += u'.' + extension;
    return withPath(url, join(parts));
}

QString filename(const QUrl& url) {
    return lastPathComponent(deletingPathExtension(url));
}

QUrl incrementingCounter(const QUrl& url, std::int64_t starting, std::int64_t by,
                         const QString& format, const QString& delimiter) {
    // The extension is read before counting, so "/p/photo.png" with "-" counts the name "photo"
    // (for example to "photo-2") and rebuilds "/p/photo-2.png".
    const QString extension = pathExtension(url);
    const QString name = lastPathComponent(deletingPathExtension(url));
    const QUrl folder = deletingLastPathComponent(url);
    const QString counted = kx::incrementingCounter(name, starting, by, format, delimiter);
    return appendingPathExtension(appendingPathComponent(folder, counted), extension);
}

void incrementCounter(QUrl& url, std::int64_t starting, std::int64_t by, const QString& format,
                      const QString& delimiter) {
    url = incrementingCounter(url, starting, by, format, delimiter);
}

QUrl replacingPathExtension(const QUrl& url, const QString& extension) {
    // With an empty extension only the deletion remains: "photo.png" gives "photo".
    return appendingPathExtension(deletingPathExtension(url), extension);
}

void replacePathExtension(QUrl& url, const QString& extension) {
    url = replacingPathExtension(url, extension);
}

QUrl replacingLastPathComponent(const QUrl& url, const QString& name, bool preserveExtension) {
    // The old extension is read before the rename; a name that has its own gets the old one after
    // it, "x.jpg" becoming "x.jpg.png".
    const QString extension = pathExtension(url);
    const QUrl renamed = appendingPathComponent(deletingLastPathComponent(url), name);
    return preserveExtension ? appendingPathExtension(renamed, extension) : renamed;
}

void replaceLastPathComponent(QUrl& url, const QString& name, bool preserveExtension) {
    url = replacingLastPathComponent(url, name, preserveExtension);
}

QString percentEncodedQueryComponent(const QString& text) {
    static const QByteArray allowed = QByteArrayLiteral("-._~!$'()*+,;:@/?");
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    // Works per UTF-8 byte: "é" is C3 A9 and becomes "%C3%A9", a space "%20". Kept bytes are
    // ASCII, so each maps to one QChar.
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            allowed.contains(char(c))) {
            out += QChar(c);
        } else {
            // arg writes zero-padded lower-case hex; toUpper turns "%c3" into "%C3".
            out += QStringLiteral("%%1").arg(c, 2, 16, QChar(u'0')).toUpper();
        }
    }
    return out;
}

QUrl appendingQueryText(const QUrl& url, const QString& query) {
    // The URL is written fully encoded so its own escapes stay as they are in front of the query
    // text.
    return QUrl(url.toString(QUrl::FullyEncoded) + u'?' + query, QUrl::StrictMode);
}

} // namespace kx
