/*
 * Turns a failed file operation's errno value into user-facing text. errorDescription picks a
 * message by operation and code, naming the file and, for writes, its parent folder. failureReason
 * gives the C library's own text for the code.
 */
#include "FileError.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace kx {

FileError::FileError(Operation operation, QString path, int posixCode)
    : operation_(operation), path_(std::move(path)), code_(posixCode) {}

std::optional<QString> FileError::errorDescription() const {
    const QFileInfo info(path_);
    const QString name = info.fileName();
    // Example: for "/home/u/missing/a.plist" the name is "a.plist" and the folder is "missing".
    const QString folder = QFileInfo(info.path()).fileName();
    // Reads name only the file; any code other than these falls back to the generic "couldn’t be
    // opened".
    if (operation_ == Operation::read) {
        switch (code_) {
        case ENOENT:
            return QStringLiteral("The file “%1” couldn’t be opened because there is no such file.")
                .arg(name);
        case EACCES:
        case EPERM:
            return QStringLiteral("The file “%1” couldn’t be opened because you don’t have "
                                  "permission to view it.")
                .arg(name);
        default:
            return QStringLiteral("The file “%1” couldn’t be opened.").arg(name);
        }
    }
    switch (code_) {
    case ENOENT:
    // ENOTDIR means a path component is not a folder, and it is reported like a missing folder.
    case ENOTDIR:
        return QStringLiteral("The folder “%1” doesn’t exist.").arg(folder);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("You don’t have permission to save the file “%1” in the folder “%2”.")
            .arg(name, folder);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The file “%1” couldn’t be saved because there isn’t enough space.")
            .arg(name);
    default:
        return QStringLiteral("The file “%1” couldn’t be saved in the folder “%2”.")
            .arg(name, folder);
    }
}

std::optional<QString> FileError::failureReason() const {
    // strerror's text follows the current C locale, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(code_));
}

} // namespace kx
