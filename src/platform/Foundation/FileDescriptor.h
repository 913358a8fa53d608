#pragma once

#include <QByteArray>

#include <utility>

namespace platform {

// Owns an open file descriptor and closes it when it goes; -1 holds none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    explicit operator bool() const { return isOpen(); }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }
    // Closes the descriptor held (if any) and holds `fd` instead.
    void reset(int fd = -1);
    // Closes the descriptor now; the system's error number, or 0. Holds none afterwards.
    int close();

private:
    int fd_ = -1;
};

// What reading a descriptor to its end gave: the bytes, and the system's error number when a
// read failed (0 at a clean end of file).
struct ReadResult {
    QByteArray bytes;
    int error = 0;
};

// Reads `fd` until end of file, retrying interrupted reads; `sizeHint` (the file's size, when
// known) saves regrowing the buffer.
ReadResult readAll(int fd, qsizetype sizeHint = 0);

// Writes all of `bytes` to `fd`, retrying interrupted and short writes; false with errno set when
// a write failed.
bool writeAll(int fd, const QByteArray& bytes);

} // namespace platform
