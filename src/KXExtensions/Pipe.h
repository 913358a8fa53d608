#pragma once

#include <platform/Foundation/FileDescriptor.h>

#include <QString>

#include <optional>

namespace kx {

// A one-way pipe; both ends are closed when it is destroyed.
class Pipe {
public:
    Pipe(); // throws platform::GenericError when the system refuses a pipe
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int fileHandleForReading() const { return read_.get(); }
    int fileHandleForWriting() const { return write_.get(); }
    void closeFileHandleForReading();
    void closeFileHandleForWriting();

    // Reads the read end until end of file (blocking until every writer has closed) and
    // decodes the bytes as UTF-8; nothing when they are not valid UTF-8.
    std::optional<QString> readStringToEndOfFile();
    // Reads to end of file and prints the text and a line feed to standard output; invalid
    // UTF-8 prints nothing.
    void printPipe();

private:
    platform::FileDescriptor read_;
    platform::FileDescriptor write_;
};

} // namespace kx
