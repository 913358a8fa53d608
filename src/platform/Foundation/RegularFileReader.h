#pragma once

#include "FileDescriptor.h"

#include <QByteArray>
#include <QString>

namespace platform {

// What reading a regular file gave: its bytes, or why there are none.
struct RegularFileContents {
    enum class Failure {
        none,
        system,         // the system refused, or the path names a folder (EISDIR)
        notRegularFile, // a FIFO or a device, which are not read (ENOTSUP)
    };

    Failure failure = Failure::none;
    int code = 0; // the error number of a failure
    QByteArray bytes;
    // The file, still open after a read, for what else is read from it (its extended
    // attributes); closed after a failure.
    FileDescriptor file;

    explicit operator bool() const { return failure == Failure::none; }
};

// Reads the whole regular file at path through one descriptor. Opening does not wait, and
// anything but a regular file is refused before a byte is read: a FIFO could keep the reader
// waiting for a writer that never comes, and a device may never end.
RegularFileContents readRegularFile(const QString& path);

} // namespace platform
