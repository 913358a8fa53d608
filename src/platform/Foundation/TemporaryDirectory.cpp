#include "TemporaryDirectory.h"

#include "Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<QString> TemporaryDirectoryError::errorDescription() const {
    return QStringLiteral("The temporary folder “%1” cannot be used.").arg(path_);
}

namespace {

[[noreturn]] void systemFailure(const QString& path, int error) {
    throw TemporaryDirectoryError(path, QString::fromLocal8Bit(std::strerror(error)) + u'.');
}

// Checks, without following a link, that the folder at path is this user's alone.
void checkPrivate(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        systemFailure(path, errno);
    if (!S_ISDIR(info.st_mode))
        throw TemporaryDirectoryError(path, QStringLiteral("It is not a folder."));
    if (info.st_uid != ::geteuid())
        throw TemporaryDirectoryError(path, QStringLiteral("It belongs to another user."));
    if ((info.st_mode & 0777) != 0700)
        throw TemporaryDirectoryError(
            path, QStringLiteral("Its permissions are %1; only its owner may have access (700).")
                      .arg(info.st_mode & 0777, 3, 8, QChar(u'0')));
}

// Makes the folder (mode 0700) unless it exists, then checks that it is this user's alone.
QString privateFolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        systemFailure(path, errno);
    checkPrivate(path);
    return path;
}

// The folder of this name in the shared temporary folder, where any user may have made that
// name first. When it cannot be used, a new private folder beside it serves for the rest of the
// run; nothing another user made is entered, changed or removed.
QString sharedPrivateFolder(const QString& path) {
    static QMutex mutex;
    static QHash<QString, QString> replacements; // by the name they stand in for
    const QMutexLocker lock(&mutex);
    if (const auto made = replacements.constFind(path); made != replacements.cend()) {
        try {
            checkPrivate(*made);
            return *made;
        } catch (const TemporaryDirectoryError&) {
            replacements.remove(path); // removed since (by a cleaner of old files)
        }
    }
    try {
        return privateFolder(path);
    } catch (const TemporaryDirectoryError& refusal) {
        QByteArray fresh = QFile::encodeName(path + QStringLiteral("-XXXXXX"));
        if (::mkdtemp(fresh.data()) == nullptr) {
            const int error = errno;
            throw TemporaryDirectoryError(
                path, refusal.failureReason().value_or(QString()) +
                          QStringLiteral(" No folder could be made beside it: %1.")
                              .arg(QString::fromLocal8Bit(std::strerror(error))));
        }
        QString folder = QFile::decodeName(fresh);
        checkPrivate(folder);
        qCWarning(systemLog).noquote()
            << QStringLiteral("The temporary folder “%1” cannot be used: %2 Using “%3” instead.")
                   .arg(path, refusal.failureReason().value_or(QString()), folder);
        replacements.insert(path, folder);
        return folder;
    }
}

} // namespace

QString userTemporaryDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return privateFolder(QDir::cleanPath(runtime) + QStringLiteral("/vistrels"));
    return sharedPrivateFolder(QDir::cleanPath(QDir::tempPath()) +
                               QStringLiteral("/vistrels-%1").arg(::geteuid()));
}

} // namespace platform
