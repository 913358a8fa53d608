/*
 * Builds the standard messages for open and save failures and turns an errno value into a reason.
 */
#include "FileWrapperError.h"

#include <QFileInfo>

#include <cstring>

namespace platform {

FileWrapperError FileWrapperError::cannotOpen(const QString& path, QString reason) {
    // Only the last path component goes into the description.
    return {QStringLiteral("The file “%1” couldn’t be opened.").arg(QFileInfo(path).fileName()),
            std::move(reason)};
}

FileWrapperError FileWrapperError::cannotSave(const QString& path, QString reason) {
    return {QStringLiteral("The file “%1” couldn’t be saved.").arg(QFileInfo(path).fileName()),
            std::move(reason)};
}

QString FileWrapperError::systemReason(const QString& place, int code) {
    // For example, place "/tmp/x" with ENOENT gives "/tmp/x: No such file or directory.".
    return QStringLiteral("%1: %2.").arg(place, QString::fromLocal8Bit(std::strerror(code)));
}

} // namespace platform
