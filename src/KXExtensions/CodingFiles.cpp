#include "CodingFiles.h"

#include <platform/Foundation/AtomicWriter.h>
#include <platform/Foundation/RegularFileReader.h>

#include <cerrno>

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
    platform::RegularFileContents file = platform::readRegularFile(path);
    // A FIFO or a device is not read: either could keep the caller waiting for ever.
    if (!file)
        throw FileError(FileError::Operation::read, path, file.code);
    return std::move(file.bytes);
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
