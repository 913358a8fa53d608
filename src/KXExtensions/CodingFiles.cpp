#include "CodingFiles.h"

#include <platform/Foundation/FileDescriptor.h>
#include <platform/Foundation/FileWrapper.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace kx {

namespace {

// The local path of a file URL; other URLs name no file here.
QString localPath(const QUrl& url, FileError::Operation operation) {
    if (!url.isLocalFile())
        throw FileError(operation, url.toString(), EINVAL);
    return url.toLocalFile();
}

} // namespace

QByteArray readFile(const QUrl& url) {
    const QString path = localPath(url, FileError::Operation::read);
    const QByteArray native = QFile::encodeName(path);
    const platform::FileDescriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        throw FileError(FileError::Operation::read, path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw FileError(FileError::Operation::read, path, errno);
    if (S_ISDIR(st.st_mode))
        throw FileError(FileError::Operation::read, path, EISDIR);
    platform::ReadResult read =
        platform::readAll(fd.get(), S_ISREG(st.st_mode) ? qsizetype(st.st_size) : 0);
    if (read.error)
        throw FileError(FileError::Operation::read, path, read.error);
    return std::move(read.bytes);
}

void writeFile(const QByteArray& bytes, const QUrl& url) {
    const QString path = localPath(url, FileError::Operation::write);
    try {
        platform::writeAtomically(path, bytes);
    } catch (const platform::AtomicWriteError& e) {
        throw FileError(FileError::Operation::write, path, e.code());
    }
}

} // namespace kx
