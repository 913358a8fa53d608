#include "AtomicWriter.h"

#include "FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <linux/limits.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr long ext4Magic = 0xEF53; // also ext2 and ext3

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// The errors with which a file system turns an attribute down for its size or altogether.
bool isRefusal(int code) {
    return code == E2BIG || code == ENOSPC || code == EDQUOT || code == ERANGE || code == ENOTSUP;
}

// About how many bytes of extended attributes the file system of `fd` holds for one file: ext4
// keeps them all in one block; elsewhere the kernel's limit for one value is the bound.
qint64 attributeLimit(int fd) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) == 0 && fs.f_type == ext4Magic)
        return fs.f_bsize;
    return XATTR_SIZE_MAX;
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

// Temporary files of a target are named ".<name>.~<pid>-<6 characters>" beside it; the name is
// cut to 64 UTF-16 units (not inside a surrogate pair) to stay within the length limit.
QByteArray temporaryPrefix(const QString& fileName) {
    qsizetype length = std::min<qsizetype>(fileName.size(), 64);
    if (length < fileName.size() && fileName.at(length - 1).isHighSurrogate())
        --length;
    return QFile::encodeName(u'.' + fileName.left(length) + QStringLiteral(".~"));
}

QByteArray randomSuffix() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// Removes the temporary files of this target that writers killed between naming and renaming
// them left behind: those whose process no longer runs. Another process's write in progress and
// this process's own are left alone.
void removeLeftovers(const QByteArray& folder, const QByteArray& prefix) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), &::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const QByteArray rest = name.mid(prefix.size());
        const qsizetype dash = rest.indexOf('-');
        if (dash < 1 || rest.size() - dash - 1 != 6)
            continue;
        bool ok = false;
        const qlonglong pid = rest.left(dash).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid() || pid > std::numeric_limits<pid_t>::max())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

// Makes the rename of a file in `folder` durable; the file is in place either way.
void syncFolder(const QByteArray& folder) {
    const FileDescriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.get());
}

// Unlinks a named temporary file unless it was renamed into place.
class TemporaryName {
public:
    explicit TemporaryName(QByteArray path) : path_(std::move(path)) {}
    ~TemporaryName() {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    const QByteArray& path() const { return path_; }
    void renamed() { path_.clear(); }

private:
    QByteArray path_;
};

class AtomicWriter {
public:
    AtomicWriter(const QString& path, const FileContentsWriter& contents,
                 const std::vector<ExtendedAttribute>& attributes)
        : path_(QFileInfo(path).absoluteFilePath()), nativePath_(QFile::encodeName(path_)),
          nativeFolder_(QFile::encodeName(folderOf(path_))),
          prefix_(temporaryPrefix(QFileInfo(path_).fileName())), contents_(contents),
          attributes_(attributes) {}

    std::vector<RefusedAttribute> write() {
        removeLeftovers(nativeFolder_, prefix_);
        // The name itself, not what a link there points to: a link is replaced by a regular file
        // with the mode of a new one.
        struct stat existing {};
        replacing_ = ::lstat(nativePath_.constData(), &existing) == 0;
        if (replacing_ && S_ISREG(existing.st_mode))
            keptMode_ = existing.st_mode & 07777;
        if (writeUnnamed())
            return refused_;
        writeNamed();
        return refused_;
    }

private:
    [[noreturn]] void fail(int code) const { throw AtomicWriteError(path_, code); }

    QByteArray temporaryPath(const QByteArray& suffix) const {
        return nativeFolder_ + '/' + prefix_ + QByteArray::number(::getpid()) + '-' + suffix;
    }

    // Mode, contents and attributes into the open file, then flushed to disk.
    void fill(int fd, bool createdWithUmask) {
        refused_.clear();
        const bool chmodFailed = keptMode_
                                     ? fchmod(fd, *keptMode_) != 0
                                     : !createdWithUmask && fchmod(fd, 0666 & ~currentUmask()) != 0;
        if (chmodFailed && errno != EPERM)
            fail(errno);
        contents_([&](const QByteArray& bytes) {
            if (!writeAll(fd, bytes))
                fail(errno);
        });
        for (const ExtendedAttribute& a : attributes_) {
            const QByteArray native = ExtendedAttribute::userPrefix + a.name.toUtf8();
            if (fsetxattr(fd, native.constData(), a.value.constData(), std::size_t(a.value.size()),
                          0) == 0)
                continue;
            const int code = errno;
            const RefusedAttribute refusal{a.name, a.value.size(), code, attributeLimit(fd)};
            if (a.optional && isRefusal(code)) {
                refused_.push_back(refusal);
                continue;
            }
            throw AtomicWriteError(path_, code, refusal);
        }
        if (fsync(fd) != 0)
            fail(errno);
    }

    // Through an unnamed file; false where the file system or the system has none (or no /proc
    // to link it from), and nothing was written.
    bool writeUnnamed() {
        FileDescriptor fd(
            ::open(nativeFolder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_t(0666)));
        if (!fd) {
            if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL)
                return false;
            fail(errno);
        }
        fill(fd.get(), true);
        // Linked in from /proc; without /proc (ENOENT for the link's source) the named
        // temporary stands in.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.get());
        const auto link = [&](const QByteArray& to) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(),
                            AT_SYMLINK_FOLLOW) == 0
                       ? 0
                       : errno;
        };
        const auto noProc = [&](int error) {
            return error == ENOENT && ::access(self.constData(), F_OK) != 0;
        };

        // A new file is linked in under its own name: there is nothing to replace.
        if (!replacing_) {
            const int error = link(nativePath_);
            if (error == 0) {
                fd.close(); // the contents are on disk already
                syncFolder(nativeFolder_);
                return true;
            }
            if (noProc(error))
                return false;
            if (error != EEXIST)
                fail(error);
            // Someone made the file in the meantime: replace it like any other.
        }
        std::optional<TemporaryName> named;
        for (int attempt = 0; !named && attempt < 100; ++attempt) {
            QByteArray candidate = temporaryPath(randomSuffix());
            const int error = link(candidate);
            if (error == 0)
                named.emplace(std::move(candidate));
            else if (noProc(error))
                return false;
            else if (error != EEXIST)
                fail(error);
        }
        if (!named)
            fail(EEXIST);
        // Renamed at once: a writer killed in between leaves the named file, complete, for the
        // next write of this file to remove.
        if (::rename(named->path().constData(), nativePath_.constData()) != 0)
            fail(errno);
        named->renamed();
        fd.close(); // the contents are on disk already
        syncFolder(nativeFolder_);
        return true;
    }

    void writeNamed() {
        QByteArray path = temporaryPath("XXXXXX");
        FileDescriptor fd(mkostemp(path.data(), O_CLOEXEC));
        if (!fd)
            fail(errno);
        TemporaryName named(path);
        fill(fd.get(), false);
        if (const int error = fd.close())
            fail(error);
        if (::rename(named.path().constData(), nativePath_.constData()) != 0)
            fail(errno);
        named.renamed();
        syncFolder(nativeFolder_);
    }

    QString path_;
    QByteArray nativePath_, nativeFolder_, prefix_;
    const FileContentsWriter& contents_;
    const std::vector<ExtendedAttribute>& attributes_;
    bool replacing_ = false;
    std::optional<mode_t> keptMode_; // the permissions of the regular file being replaced
    std::vector<RefusedAttribute> refused_;
};

} // namespace

QString RefusedAttribute::reason(const QString& path) const {
    const QString folder = folderOf(path);
    if (code == ENOTSUP)
        return QStringLiteral("The file system of %1 does not support extended attributes, so "
                              "“%2” (%3 bytes) could not be set.")
            .arg(folder, name)
            .arg(size);
    return QStringLiteral("The extended attribute “%1” (%2 bytes) could not be set: %3. The file "
                          "system of %4 holds at most about %5 bytes of extended attributes for "
                          "a file.")
        .arg(name)
        .arg(size)
        .arg(QString::fromLocal8Bit(std::strerror(code)), folder)
        .arg(limit);
}

AtomicWriteError::AtomicWriteError(const QString& path, int code)
    : FileWrapperError(cannotSave(path, systemReason(folderOf(path), code))), code_(code) {}

AtomicWriteError::AtomicWriteError(const QString& path, int code, const RefusedAttribute& attribute)
    : FileWrapperError(cannotSave(path, attribute.reason(path))), code_(code),
      attribute_(attribute.name) {}

std::vector<RefusedAttribute> writeAtomically(const QString& path, const QByteArray& contents,
                                              const std::vector<ExtendedAttribute>& attributes) {
    return writeAtomically(
        path, [&](const std::function<void(const QByteArray&)>& write) { write(contents); },
        attributes);
}

std::vector<RefusedAttribute> writeAtomically(const QString& path, const FileContentsWriter& writer,
                                              const std::vector<ExtendedAttribute>& attributes) {
    return AtomicWriter(path, writer, attributes).write();
}

} // namespace platform
