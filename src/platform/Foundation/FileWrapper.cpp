/*
 * Reads a regular file with its user extended attributes into a FileWrapper, writes one back
 * through writeAtomically, and creates chains of folders. Reading takes the bytes from
 * readRegularFile and the attributes from the same open descriptor. Writing first turns the
 * NSFileExtendedAttributes entry into ExtendedAttribute records and fails before any disk work if
 * that entry is malformed. It then logs each optional attribute that the file system refused.
 */
#include "FileWrapper.h"

#include "Logging.h"
#include "RegularFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace platform {

namespace {

[[noreturn]] void cannotOpen(const QString& path, int error) {
    throw FileWrapperError::cannotOpen(path, FileWrapperError::systemReason(path, error));
}

// Reads one attribute of an open file, growing the buffer while another process grows it.
std::optional<QByteArray> attribute(int fd, const QByteArray& name) {
    // Asks for the size, then reads. ERANGE means the value grew in between, so it retries; it
    // gives up after 8 tries or when the attribute is gone.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t got = fgetxattr(fd, name.constData(), value.data(), std::size_t(size));
        if (got >= 0) {
            // The value may have shrunk between the two calls, so only the bytes returned are
            // kept.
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
    const QByteArray prefix(ExtendedAttribute::userPrefix);
    QByteArray names;
    // Uses the same size-then-read pattern for the name list; a ninth ERANGE (attempt 8) fails the
    // read like any other error.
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
    // The list holds NUL-terminated names. Only those with the user prefix are kept, stored
    // without the prefix, and a name whose value cannot be read is skipped.
    for (const QByteArray& name : names.split('\0')) {
        if (!name.startsWith(prefix))
            continue;
        if (auto value = attribute(fd, name))
            result.set(QString::fromUtf8(name.mid(prefix.size())), Value(std::move(*value)));
    }
    return result;
}

} // namespace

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
    // Stored contents are returned as they are; a wrapper with neither contents nor a writer gives
    // nullopt.
    if (contents_ || !writer_)
        return contents_;
    QByteArray contents;
    // Runs the writer once per call and collects its pieces in memory.
    writer_([&](const QByteArray& bytes) { contents.append(bytes); });
    return contents;
}

FileWrapper FileWrapper::read(const QString& path) {
    RegularFileContents file = readRegularFile(path);
    // Folders and other files that are not regular get a reason of their own instead of the
    // system's text.
    if (file.failure == RegularFileContents::Failure::notRegularFile || file.code == EISDIR)
        throw FileWrapperError::cannotOpen(path,
                                           QStringLiteral("%1 is not a regular file.").arg(path));
    if (!file)
        cannotOpen(path, file.code);

    FileWrapper wrapper = regularFile(std::move(file.bytes));
    // The attributes come from the descriptor the bytes were read from, so both belong to the same
    // file.
    Dictionary extended = userAttributes(file.file.get(), path);
    if (!extended.empty())
        wrapper.attributes_.set(extendedAttributesKey, Value(std::move(extended)));
    return wrapper;
}

void createDirectory(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString current;
    // Walks from the root one component at a time: /a/b/c tries /a, then /a/b, then /a/b/c.
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        current += u'/' + part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0777) == 0)
            continue;
        const int error = errno;
        struct stat info {};
        if (::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue; // there already (mkdir may also refuse an existing folder with EACCES)
        // The description names the last folder of the full path and the reason names the
        // component that failed; an existing non-folder there is reported as ENOTDIR.
        throw FileWrapperError(
            QStringLiteral("The folder “%1” couldn’t be created.")
                .arg(QFileInfo(absolute).fileName()),
            FileWrapperError::systemReason(current, error == EEXIST ? ENOTDIR : error));
    }
}

void FileWrapper::write(const QString& path) const {
    if (!isRegularFile())
        throw FileWrapperError::cannotSave(path,
                                           QStringLiteral("Only regular files can be written."));

    // Check the attributes before touching the disk.
    std::vector<ExtendedAttribute> extended;
    // An absent entry means no attributes. A present one must be a dictionary of byte values whose
    // names are non-empty and free of NUL, or nothing is written.
    if (const Value* entry = attributes_.find(extendedAttributesKey)) {
        if (!entry->isDictionary())
            throw FileWrapperError::cannotSave(
                path, QStringLiteral("The extended attributes are not a dictionary."));
        for (const auto& [name, value] : entry->toDictionary()) {
            if (!value.isData())
                throw FileWrapperError::cannotSave(
                    path,
                    QStringLiteral("The extended attribute “%1” does not hold bytes.").arg(name));
            if (name.isEmpty() || name.contains(QChar(0)))
                throw FileWrapperError::cannotSave(
                    path, QStringLiteral("“%1” is not a valid extended attribute name.").arg(name));
            // Marked optional only when setExtendedAttributeOptional named it.
            extended.push_back({name, value.toData(), optional_.contains(name)});
        }
    }

    // Stored contents are written as one buffer; otherwise the writer streams them.
    const std::vector<RefusedAttribute> refusals = contents_
                                                       ? writeAtomically(path, *contents_, extended)
                                                       : writeAtomically(path, writer_, extended);
    // Refusals of optional attributes do not fail the save; each one is logged as a warning.
    for (const RefusedAttribute& refused : refusals)
        qCWarning(systemLog).noquote()
            << QStringLiteral("Saved %1 without its extended attribute “%2”: %3")
                   .arg(path, refused.name, refused.reason(path));
}

} // namespace platform
