/*
 * Wraps a one-way pipe whose two descriptors are held by platform::FileDescriptor objects, which
 * close them when reset or destroyed.
 */
#include "Pipe.h"

#include "Utf8.h"

#include <platform/Foundation/Describe.h>
#include <platform/Foundation/Error.h>
#include <platform/Foundation/FileDescriptor.h>

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kx {

Pipe::Pipe() {
    int fds[2];
    // O_CLOEXEC keeps both ends from being inherited across exec by processes started later.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw platform::GenericError(QStringLiteral("Could not make a pipe."),
                                     QString::fromLocal8Bit(std::strerror(errno)));
    read_.reset(fds[0]);
    write_.reset(fds[1]);
}

Pipe::~Pipe() = default;

void Pipe::closeFileHandleForReading() {
    read_.reset();
}

void Pipe::closeFileHandleForWriting() {
    write_.reset();
}

std::optional<QString> Pipe::readStringToEndOfFile() {
    // What was read before a failing read still counts, as at end of file.
    return utf8String(read_ ? platform::readAll(read_.get()).bytes : QByteArray());
}

void Pipe::printPipe() {
    if (const auto text = readStringToEndOfFile())
        platform::printLine(*text);
}

} // namespace kx
