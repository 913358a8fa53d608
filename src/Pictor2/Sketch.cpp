/*
 * Static helpers of Sketch: a date-stamped file name, and a climb from a path up to the nearest
 * folder holding the root marker. outputFolder tests each folder with isRootFolder and returns the
 * "Output" folder inside the first marked one. When no folder is marked, it throws an
 * OutputFolderError, whose description names the path and the marker.
 */
#include "Sketch.h"

#include "Hashing.h"

#include <platform/Foundation/DateFormat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace pictor {

QString Sketch::hashedFileName(const QString& dateFormat) {
    const QString date =
        platform::formatDate(QDateTime::currentDateTime(), dateFormat, QLocale::system());
    // Mixing in the process id gives the hash a different input in two processes that format the
    // same date.
    const QString hash = sha1(QString::number(QCoreApplication::applicationPid()) + "-" + date);
    return date + "-" + hash.left(8);
}

bool Sketch::isRootFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return false;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    return entries.contains(rootMarker(), Qt::CaseSensitive);
}

QString Sketch::outputFolder(const QString& path) {
    // A relative path is resolved against the current directory first. absolutePath then drops the
    // last component, so `path` itself is never tested, even when it is a folder.
    QString folder = QFileInfo(QDir::current().absoluteFilePath(path)).absolutePath();
    while (!isRootFolder(folder)) {
        const QString parent = QFileInfo(folder).absolutePath(); // the path's own parent, lexically
        // At the top of the file system the parent equals the folder, so either check ends the
        // climb there.
        if (parent == folder || QDir(folder).isRoot())
            throw OutputFolderError(path);
        folder = parent;
    }
    return QDir(folder).filePath(QStringLiteral("Output"));
}

std::optional<QString> OutputFolderError::errorDescription() const {
    return QStringLiteral("No folder above “%1” holds the file “%2”.")
        .arg(path_, Sketch::rootMarker());
}

} // namespace pictor
