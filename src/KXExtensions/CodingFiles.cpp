#include "CodingFiles.h"

#include <QFileInfo>
#include <QRandomGenerator>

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
    int release() { return std::exchange(fd_, -1); }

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
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(path);

    // Keep the permissions of a file being replaced; a new file gets 0666 less the umask.
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw FileError(FileError::Operation::write, path, EISDIR);
        mode = st.st_mode & 07777;
    }

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(
            info.path() + QStringLiteral("/.%1.%2.tmp")
                              .arg(info.fileName().left(64)) // stays within a name's length
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            throw FileError(FileError::Operation::write, path, errno);
    }
    if (fd < 0)
        throw FileError(FileError::Operation::write, path, EEXIST);
    Descriptor file(fd);

    auto fail = [&](int code) {
        ::unlink(temporary.constData());
        throw FileError(FileError::Operation::write, path, code);
    };
    if (::fchmod(file.get(), mode) != 0 && errno != EPERM)
        fail(errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(file.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        written += n;
    }
    if (::fsync(file.get()) != 0)
        fail(errno);
    if (::close(file.release()) != 0)
        fail(errno);
    if (::rename(temporary.constData(), target.constData()) != 0)
        fail(errno);
}

} // namespace kx
