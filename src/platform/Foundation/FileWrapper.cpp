#include "FileWrapper.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray userPrefix("user.");

QString displayName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void cannotOpen(const QString& path, int error) {
    throw FileWrapperError(
        QStringLiteral("The file “%1” couldn’t be opened.").arg(displayName(path)),
        QStringLiteral("%1: %2.").arg(path, systemText(error)));
}

[[noreturn]] void cannotSave(const QString& path, const QString& reason) {
    throw FileWrapperError(
        QStringLiteral("The file “%1” couldn’t be saved.").arg(displayName(path)), reason);
}

// Reads one attribute of an open file, growing the buffer while another process grows it.
std::optional<QByteArray> attribute(int fd, const QByteArray& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = fgetxattr(fd, name.constData(), value.data(), std::size_t(size));
        if (got >= 0) {
            value.truncate(got);
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

Dictionary userAttributes(int fd, const QString& path) {
    Dictionary result;
    QByteArray names;
    for (int attempt = 0;; ++attempt) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP)
                return result; // a file system without extended attributes holds none
            cannotOpen(path, errno);
        }
        names.resize(qsizetype(size));
        const ssize_t got = flistxattr(fd, names.data(), std::size_t(size));
        if (got >= 0) {
            names.truncate(got);
            break;
        }
        if (errno != ERANGE || attempt == 8)
            cannotOpen(path, errno);
    }
    for (const QByteArray& name : names.split('\0')) {
        if (!name.startsWith(userPrefix))
            continue;
        if (auto value = attribute(fd, name))
            result.set(QString::fromUtf8(name.mid(userPrefix.size())), Value(std::move(*value)));
    }
    return result;
}

// The process's file-creation mask, read without changing it (umask() would race with other
// threads creating files).
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, std::size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

FileWrapper FileWrapper::regularFile(QByteArray contents) {
    FileWrapper wrapper;
    wrapper.contents_ = std::move(contents);
    return wrapper;
}

FileWrapper FileWrapper::read(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        cannotOpen(path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (fstat(fd, &info) != 0)
        cannotOpen(path, errno);
    if (!S_ISREG(info.st_mode))
        throw FileWrapperError(
            QStringLiteral("The file “%1” couldn’t be opened.").arg(displayName(path)),
            QStringLiteral("%1 is not a regular file.").arg(path));

    QByteArray contents;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            cannotOpen(path, errno);
        }
        if (n == 0)
            break;
        contents.append(buffer, n);
    }

    FileWrapper wrapper = regularFile(std::move(contents));
    Dictionary extended = userAttributes(fd, path);
    if (!extended.empty())
        wrapper.attributes_.set(extendedAttributesKey, Value(std::move(extended)));
    return wrapper;
}

void writeAtomically(const QString& path, const QByteArray& contents,
                     const std::vector<std::pair<QString, QByteArray>>& extendedAttributes) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // The temporary name keeps within the file-name length limit however long the name is.
    QByteArray temporary = QFile::encodeName(
        folder + QStringLiteral("/.") + target.fileName().left(64) + QStringLiteral(".XXXXXX"));
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw AtomicWriteError{errno, {}};

    bool closed = false;
    auto fail = [&](int code, const QString& attribute = {}) {
        if (!closed)
            ::close(fd);
        ::unlink(temporary.constData());
        throw AtomicWriteError{code, attribute};
    };

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat existing {};
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &existing) == 0
                            ? existing.st_mode & 07777
                            : 0666 & ~currentUmask();
    if (fchmod(fd, mode) != 0 && errno != EPERM)
        fail(errno);

    if (!writeAll(fd, contents))
        fail(errno);

    for (const auto& [name, value] : extendedAttributes) {
        const QByteArray native = userPrefix + name.toUtf8();
        if (fsetxattr(fd, native.constData(), value.constData(), std::size_t(value.size()), 0) != 0)
            fail(errno, name);
    }

    if (fsync(fd) != 0)
        fail(errno);
    closed = true;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        fail(errno);

    // Make the rename itself durable; the file is in place either way.
    const int dirFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        ::close(dirFd);
    }
}

void FileWrapper::write(const QString& path) const {
    if (!contents_)
        cannotSave(path, QStringLiteral("Only regular files can be written."));

    // Check the attributes before touching the disk.
    std::vector<std::pair<QString, QByteArray>> extended;
    if (const Value* entry = attributes_.find(extendedAttributesKey)) {
        if (!entry->isDictionary())
            cannotSave(path, QStringLiteral("The extended attributes are not a dictionary."));
        for (const auto& [name, value] : entry->toDictionary()) {
            if (!value.isData())
                cannotSave(
                    path,
                    QStringLiteral("The extended attribute “%1” does not hold bytes.").arg(name));
            if (name.isEmpty() || name.contains(QChar(0)))
                cannotSave(
                    path, QStringLiteral("“%1” is not a valid extended attribute name.").arg(name));
            extended.emplace_back(name, value.toData());
        }
    }

    try {
        writeAtomically(path, *contents_, extended);
    } catch (const AtomicWriteError& e) {
        const QString folder = QFileInfo(path).absolutePath();
        if (e.attribute.isEmpty())
            cannotSave(path, QStringLiteral("%1: %2.").arg(folder, systemText(e.code)));
        if (e.code == ENOTSUP)
            cannotSave(path,
                       QStringLiteral(
                           "The file system of %1 does not support the extended attribute “%2”.")
                           .arg(folder, e.attribute));
        cannotSave(path, QStringLiteral("The extended attribute “%1” could not be set: %2.")
                             .arg(e.attribute, systemText(e.code)));
    }
}

} // namespace platform
