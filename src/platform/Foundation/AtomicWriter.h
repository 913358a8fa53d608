#pragma once

#include "FileWrapperError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// Makes a file's contents piece by piece: each call of the function it is handed appends bytes
// to the file. A writer that throws ends the write.
using FileContentsWriter = std::function<void(const std::function<void(const QByteArray&)>&)>;

// One user extended attribute to set on a written file.
struct ExtendedAttribute {
    // Linux keeps the attributes of users under this prefix; names here go without it.
    static constexpr const char* userPrefix = "user.";

    QString name;
    QByteArray value;
    // May be left out when the file system refuses it for its size or has no extended
    // attributes; any other failure to set it fails the write.
    bool optional = false;
};

// An optional attribute that the file system refused, and why.
struct RefusedAttribute {
    QString name;
    qsizetype size = 0;
    int code = 0; // the system's error number
    // About how many bytes of extended attributes the file system holds per file.
    qint64 limit = 0;

    // Why the file system of the folder of `path` did not take it, naming the attribute, its
    // size and the limit.
    QString reason(const QString& path) const;
};

// Why an atomic write failed: "The file “name” couldn’t be saved." with the folder and the
// system's reason, or, when an extended attribute could not be set, the attribute's name, its
// size and the file system's limit.
class AtomicWriteError : public FileWrapperError {
public:
    AtomicWriteError(const QString& path, int code);
    AtomicWriteError(const QString& path, int code, const RefusedAttribute& attribute);

    int code() const { return code_; }
    // The extended attribute being set when that was the step that failed; empty otherwise.
    const QString& attribute() const { return attribute_; }

private:
    int code_;
    QString attribute_;
};

// Writes `contents` to path atomically. On Linux file systems that have them, an unnamed
// temporary file (O_TMPFILE) in the target's folder gets the contents and the extended
// attributes and is flushed to disk; it gets a name only at the end, when it is linked in and
// renamed over path, so a crash leaves no temporary file behind (elsewhere a hidden named
// temporary stands in, and a later write of the same file removes what a killed writer left).
// The new file keeps the permissions of the regular file it replaces; a new file, and one that
// replaces a link (which is never followed), gets 0666 less the umask. On failure nothing at path
// changes, no temporary file stays, and AtomicWriteError is thrown. Gives the optional attributes
// that the file system refused.
std::vector<RefusedAttribute>
writeAtomically(const QString& path, const QByteArray& contents,
                const std::vector<ExtendedAttribute>& attributes = {});
// The same with contents that `writer` makes while they are written, each piece as it comes;
// what the writer throws fails the write as above (nothing at path changes, no temporary file
// stays) and goes through to the caller.
std::vector<RefusedAttribute>
writeAtomically(const QString& path, const FileContentsWriter& writer,
                const std::vector<ExtendedAttribute>& attributes = {});

} // namespace platform
