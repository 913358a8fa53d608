#pragma once

#include "Error.h"
#include "Value.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// Makes a file's contents piece by piece: each call of the function it is handed appends bytes
// to the file. A writer that throws ends the write.
using FileContentsWriter = std::function<void(const std::function<void(const QByteArray&)>&)>;

// A regular file: its contents (in memory, or made by a writer as the file is written) and its
// file attributes. The attributes' entry
// "NSFileExtendedAttributes" is a dictionary from attribute name to bytes, stored on disk as
// Linux user extended attributes ("vistrel.aspect-ratio" as "user.vistrel.aspect-ratio").
class FileWrapper {
public:
    static inline const QString extendedAttributesKey = QStringLiteral("NSFileExtendedAttributes");

    // A wrapper without contents (not a regular file).
    FileWrapper() = default;
    static FileWrapper regularFile(QByteArray contents);
    // Contents made only when they are wanted: straight into the file as it is written, so a
    // large file never needs to fit in memory.
    static FileWrapper regularFile(FileContentsWriter writer);

    // Reads the regular file at path with its user extended attributes. Throws FileWrapperError.
    static FileWrapper read(const QString& path);

    bool isRegularFile() const { return contents_.has_value() || writer_ != nullptr; }
    // The contents; those of a writer are made in memory on each call (and it throws what the
    // writer throws).
    std::optional<QByteArray> regularFileContents() const;

    const Dictionary& fileAttributes() const { return attributes_; }
    void setFileAttributes(Dictionary attributes) { attributes_ = std::move(attributes); }

    // An extended attribute whose contents travel in the file as well: when the file system
    // refuses it (too large for it, or no extended attributes at all), the file is written
    // without it and the refusal is logged. Any other attribute that cannot be set fails the write.
    void setExtendedAttributeOptional(const QString& name) { optional_.insert(name); }

    // Writes the file atomically with writeAtomically. On failure nothing at path changes and no
    // temporary file stays. Throws FileWrapperError (AtomicWriteError for the write itself).
    void write(const QString& path) const;

private:
    std::optional<QByteArray> contents_;
    FileContentsWriter writer_;
    Dictionary attributes_;
    QSet<QString> optional_;
};

class FileWrapperError : public Error {
public:
    FileWrapperError(QString description, QString reason)
        : description_(std::move(description)), reason_(std::move(reason)) {}
    std::optional<QString> errorDescription() const override { return description_; }
    std::optional<QString> failureReason() const override { return reason_; }

private:
    QString description_, reason_;
};

// One user extended attribute to set on a written file.
struct ExtendedAttribute {
    QString name; // without the "user." prefix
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

// Whether an atomic write waits for the disk: documents and exports do; a cache entry that is
// read back at once and can be made again (a thumbnail) need not.
enum class Durability { flushed, cached };

// Writes `contents` to path atomically. On Linux file systems that have them, an unnamed
// temporary file (O_TMPFILE) in the target's folder gets the contents and the extended
// attributes and is flushed to disk; it gets a name only at the end, when it is linked in and
// renamed over path, so a crash leaves no temporary file behind (elsewhere a hidden named
// temporary stands in, and a later write of the same file removes what a killed writer left).
// The new file keeps the permissions of the regular file it replaces; a new file, and one that
// replaces a link (which is never followed), gets 0666 less the umask. On failure nothing at path
// changes, no temporary file stays, and AtomicWriteError is thrown. Gives the optional attributes
// that the file system refused. A cached write is as atomic but is not flushed to the disk.
std::vector<RefusedAttribute> writeAtomically(const QString& path, const QByteArray& contents,
                                              const std::vector<ExtendedAttribute>& attributes = {},
                                              Durability durability = Durability::flushed);
// The same with contents that `writer` makes while they are written, each piece as it comes;
// what the writer throws fails the write as above (nothing at path changes, no temporary file
// stays) and goes through to the caller.
std::vector<RefusedAttribute> writeAtomically(const QString& path, const FileContentsWriter& writer,
                                              const std::vector<ExtendedAttribute>& attributes = {},
                                              Durability durability = Durability::flushed);

// Creates the folder at path with every missing folder above it; an existing folder is fine.
// Throws FileWrapperError naming the folder that could not be made.
void createDirectory(const QString& path);

} // namespace platform
