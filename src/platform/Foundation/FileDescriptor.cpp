/*
 * Closes owned descriptors and reads or writes whole runs of bytes, retrying calls that a signal
 * interrupts.
 */
#include "FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

void FileDescriptor::reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

int FileDescriptor::close() {
    if (fd_ < 0)
        return 0;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    const int result = ::close(std::exchange(fd_, -1));
    // errno is read straight after close, before another call can change it.
    return result == 0 ? 0 : errno;
}

ReadResult readAll(int fd, qsizetype sizeHint) {
    ReadResult result;
    if (sizeHint > 0)
        result.bytes.reserve(sizeHint);
    char buffer[65536];
    for (;;) {
        // Reads in 64 KiB pieces; a failure other than EINTR returns the bytes read so far
        // together with the error number.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.bytes.append(buffer, n);
        } else if (n == 0) {
            return result;
        } else if (errno != EINTR) {
            result.error = errno;
            return result;
        }
    }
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
        // A short write moves past the bytes taken and writes the rest.
        p += n;
        left -= n;
    }
    return true;
}

} // namespace platform
