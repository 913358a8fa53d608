#include "CodingFiles.h"

#include <platform/Foundation/FileWrapper.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

// The local path of a file URL; other URLs name no file here.
QString localPath(const QUrl& url, FileError::Operation operation) {
    if (!url.isLocalFile())
        throw FileError(operation, url.toString(), EINVAL);
    return url.toLocalFile();
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

QByteArray readFile(const QUrl& url) {
    const QString path = localPath(url, FileError::Operation::read);
    const QByteArray native = QFile::encodeName(path);
    Descriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw FileError(FileError::Operation::read, path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw FileError(FileError::Operation::read, path, errno);
    if (S_ISDIR(st.st_mode))
        throw FileError(FileError::Operation::read, path, EISDIR);
    QByteArray bytes;
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            throw FileError(FileError::Operation::read, path, errno);
    }
    return bytes;
}

void writeFile(const QByteArray& bytes, const QUrl& url) {
    const QString path = localPath(url, FileError::Operation::write);
    try {
        platform::writeAtomically(path, bytes);
    } catch (const platform::AtomicWriteError& e) {
        throw FileError(FileError::Operation::write, path, e.code);
    }
}

} // namespace kx
