#include "FileWrapper.h"

#include "FileDescriptor.h"
#include "Logging.h"

#include <QDir>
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
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray userPrefix("user.");

constexpr long ext4Magic = 0xEF53; // also ext2 and ext3

QString displayName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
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

// Why a file system did not take an extended attribute, naming it, its size and the limit.
QString attributeFailure(const QString& folder, const RefusedAttribute& a) {
    if (a.code == ENOTSUP)
        return QStringLiteral("The file system of %1 does not support extended attributes, so "
                              "“%2” (%3 bytes) could not be set.")
            .arg(folder, a.name)
            .arg(a.size);
    return QStringLiteral("The extended attribute “%1” (%2 bytes) could not be set: %3. The file "
                          "system of %4 holds at most about %5 bytes of extended attributes for "
                          "a file.")
        .arg(a.name)
        .arg(a.size)
        .arg(systemText(a.code), folder)
        .arg(a.limit);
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
                 const std::vector<ExtendedAttribute>& attributes, Durability durability)
        : path_(QFileInfo(path).absoluteFilePath()), folder_(folderOf(path_)),
          nativePath_(QFile::encodeName(path_)), nativeFolder_(QFile::encodeName(folder_)),
          prefix_(temporaryPrefix(QFileInfo(path_).fileName())), contents_(contents),
          attributes_(attributes), durability_(durability) {}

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
            const QByteArray native = userPrefix + a.name.toUtf8();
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
        if (durability_ == Durability::flushed && fsync(fd) != 0)
            fail(errno);
    }

    // Makes the rename durable when the write is.
    void syncFolderIfFlushed() const {
        if (durability_ == Durability::flushed)
            syncFolder(nativeFolder_);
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
                syncFolderIfFlushed();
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
        syncFolderIfFlushed();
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
        syncFolderIfFlushed();
    }

    QString path_, folder_;
    QByteArray nativePath_, nativeFolder_, prefix_;
    const FileContentsWriter& contents_;
    const std::vector<ExtendedAttribute>& attributes_;
    Durability durability_;
    bool replacing_ = false;
    std::optional<mode_t> keptMode_; // the permissions of the regular file being replaced
    std::vector<RefusedAttribute> refused_;
};

} // namespace

AtomicWriteError::AtomicWriteError(const QString& path, int code)
    : FileWrapperError(QStringLiteral("The file “%1” couldn’t be saved.").arg(displayName(path)),
                       QStringLiteral("%1: %2.").arg(folderOf(path), systemText(code))),
      code_(code) {}

AtomicWriteError::AtomicWriteError(const QString& path, int code, const RefusedAttribute& attribute)
    : FileWrapperError(QStringLiteral("The file “%1” couldn’t be saved.").arg(displayName(path)),
                       attributeFailure(folderOf(path), attribute)),
      code_(code), attribute_(attribute.name) {}

FileWrapper FileWrapper::regularFile(QByteArray contents) {
    FileWrapper wrapper;
    wrapper.contents_ = std::move(contents);
    return wrapper;
}

FileWrapper FileWrapper::regularFile(FileContentsWriter writer) {
    FileWrapper wrapper;
    wrapper.writer_ = std::move(writer);
    return wrapper;
}

std::optional<QByteArray> FileWrapper::regularFileContents() const {
    if (contents_ || !writer_)
        return contents_;
    QByteArray contents;
    writer_([&](const QByteArray& bytes) { contents.append(bytes); });
    return contents;
}

FileWrapper FileWrapper::read(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const FileDescriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        cannotOpen(path, errno);

    struct stat info {};
    if (fstat(fd.get(), &info) != 0)
        cannotOpen(path, errno);
    if (!S_ISREG(info.st_mode))
        throw FileWrapperError(
            QStringLiteral("The file “%1” couldn’t be opened.").arg(displayName(path)),
            QStringLiteral("%1 is not a regular file.").arg(path));

    ReadResult read = readAll(fd.get(), qsizetype(info.st_size));
    if (read.error)
        cannotOpen(path, read.error);

    FileWrapper wrapper = regularFile(std::move(read.bytes));
    Dictionary extended = userAttributes(fd.get(), path);
    if (!extended.empty())
        wrapper.attributes_.set(extendedAttributesKey, Value(std::move(extended)));
    return wrapper;
}

std::vector<RefusedAttribute> writeAtomically(const QString& path, const QByteArray& contents,
                                              const std::vector<ExtendedAttribute>& attributes,
                                              Durability durability) {
    return writeAtomically(
        path, [&](const std::function<void(const QByteArray&)>& write) { write(contents); },
        attributes, durability);
}

std::vector<RefusedAttribute> writeAtomically(const QString& path, const FileContentsWriter& writer,
                                              const std::vector<ExtendedAttribute>& attributes,
                                              Durability durability) {
    return AtomicWriter(path, writer, attributes, durability).write();
}

void createDirectory(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString current;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        current += u'/' + part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0777) == 0)
            continue;
        const int error = errno;
        struct stat info {};
        if (::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue; // there already (mkdir may also refuse an existing folder with EACCES)
        throw FileWrapperError(
            QStringLiteral("The folder “%1” couldn’t be created.")
                .arg(QFileInfo(absolute).fileName()),
            QStringLiteral("%1: %2.").arg(current, systemText(error == EEXIST ? ENOTDIR : error)));
    }
}

void FileWrapper::write(const QString& path) const {
    if (!isRegularFile())
        cannotSave(path, QStringLiteral("Only regular files can be written."));

    // Check the attributes before touching the disk.
    std::vector<ExtendedAttribute> extended;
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
            extended.push_back({name, value.toData(), optional_.contains(name)});
        }
    }

    const std::vector<RefusedAttribute> refusals = contents_
                                                       ? writeAtomically(path, *contents_, extended)
                                                       : writeAtomically(path, writer_, extended);
    for (const RefusedAttribute& refused : refusals)
        qCWarning(systemLog).noquote()
            << QStringLiteral("Saved %1 without its extended attribute “%2”: %3")
                   .arg(path, refused.name, attributeFailure(folderOf(path), refused));
}

} // namespace platform
