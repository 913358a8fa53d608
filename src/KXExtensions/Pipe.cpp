#include "Pipe.h"

#include "Utf8.h"

#include <platform/Foundation/Describe.h>
#include <platform/Foundation/Error.h>

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kx {

Pipe::Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw platform::GenericError(QStringLiteral("Could not make a pipe."),
                                     QString::fromLocal8Bit(std::strerror(errno)));
    read_ = fds[0];
    write_ = fds[1];
}

Pipe::~Pipe() {
    closeFileHandleForReading();
    closeFileHandleForWriting();
}

void Pipe::closeFileHandleForReading() {
    if (read_ >= 0)
        ::close(read_);
    read_ = -1;
}

void Pipe::closeFileHandleForWriting() {
    if (write_ >= 0)
        ::close(write_);
    write_ = -1;
}

std::optional<QString> Pipe::readStringToEndOfFile() {
    QByteArray bytes;
    char buffer[65536];
    while (read_ >= 0) {
        const ssize_t n = ::read(read_, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    return utf8String(bytes);
}

void Pipe::printPipe() {
    if (const auto text = readStringToEndOfFile())
        platform::printLine(*text);
}

} // namespace kx
