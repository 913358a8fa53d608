#include "TemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<QString> TemporaryDirectoryError::errorDescription() const {
    return QStringLiteral("The temporary folder “%1” cannot be used.").arg(path_);
}

namespace {

// Makes the folder (mode 0700) unless it exists, then checks that it is this user's alone.
QString privateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw TemporaryDirectoryError(path, QString::fromLocal8Bit(std::strerror(errno)) + u'.');
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        throw TemporaryDirectoryError(path, QString::fromLocal8Bit(std::strerror(errno)) + u'.');
    if (!S_ISDIR(info.st_mode))
        throw TemporaryDirectoryError(path, QStringLiteral("It is not a folder."));
    if (info.st_uid != ::geteuid())
        throw TemporaryDirectoryError(path, QStringLiteral("It belongs to another user."));
    if ((info.st_mode & 0777) != 0700)
        throw TemporaryDirectoryError(
            path, QStringLiteral("Its permissions are %1; only its owner may have access (700).")
                      .arg(info.st_mode & 0777, 3, 8, QChar(u'0')));
    return path;
}

} // namespace

QString userTemporaryDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return privateFolder(QDir::cleanPath(runtime) + QStringLiteral("/vistrels"));
    return privateFolder(QDir::cleanPath(QDir::tempPath()) +
                         QStringLiteral("/vistrels-%1").arg(::geteuid()));
}

} // namespace platform
