#pragma once

#include "Drawable.h"
#include "Size.h"

#include <platform/Foundation/Error.h>

#include <QString>

namespace pictor {

// A drawable scene: a size and a body built from drawables.
class Sketch {
public:
    virtual ~Sketch() = default;

    virtual Size size() const = 0;
    virtual void setSize(const Size& size) = 0;
    // The scene; each read may build it anew.
    virtual AnyDrawable body() const = 0;

    // The name of the file that marks the top folder of the source tree.
    static QString rootMarker() { return QStringLiteral("CMakeLists.txt"); }

    // The current date and time in the Unicode date pattern `dateFormat` ("yyyy-MM-dd",
    // "EEE d MMM yyyy"; current locale and time zone),
    // a hyphen, and the first 8 hexadecimal characters of the SHA-1 of "<pid>-<date>".
    static QString hashedFileName(const QString& dateFormat);

    // The folder "Output" inside the nearest folder, from the one holding `path` upwards, that
    // directly contains the root marker. Nothing is created. Throws OutputFolderError when no
    // folder up to the root of the file system holds the marker.
    static QString outputFolder(const QString& path);

    // Whether the folder directly contains the root marker; false when it cannot be listed.
    static bool isRootFolder(const QString& folder);
};

class OutputFolderError : public platform::Error {
public:
    explicit OutputFolderError(QString path) : path_(std::move(path)) {}
    std::optional<QString> errorDescription() const override;
    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace pictor
