#pragma once

#include "Error.h"
#include "Value.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A regular file in memory: its contents and its file attributes. The attributes' entry
// "NSFileExtendedAttributes" is a dictionary from attribute name to bytes, stored on disk as
// Linux user extended attributes ("vistrel.aspect-ratio" as "user.vistrel.aspect-ratio").
class FileWrapper {
public:
    static inline const QString extendedAttributesKey = QStringLiteral("NSFileExtendedAttributes");

    // A wrapper without contents (not a regular file).
    FileWrapper() = default;
    static FileWrapper regularFile(QByteArray contents);

    // Reads the regular file at path with its user extended attributes. Throws FileWrapperError.
    static FileWrapper read(const QString& path);

    bool isRegularFile() const { return contents_.has_value(); }
    const std::optional<QByteArray>& regularFileContents() const { return contents_; }

    const Dictionary& fileAttributes() const { return attributes_; }
    void setFileAttributes(Dictionary attributes) { attributes_ = std::move(attributes); }

    // Writes the file atomically: a temporary file in the same folder gets the contents and
    // the extended attributes, is flushed to disk and renamed over path. On failure nothing at
    // path changes and no temporary file stays. Throws FileWrapperError.
    void write(const QString& path) const;

private:
    std::optional<QByteArray> contents_;
    Dictionary attributes_;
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

// Why an atomic write failed: the system's error number, and the extended attribute being set
// when that was the step that failed.
struct AtomicWriteError {
    int code;
    QString attribute;
};

// Writes `contents` to path atomically: a temporary file in the same folder gets the contents and
// the user extended attributes (names without the "user." prefix), keeps the permissions of the
// file it replaces (a new file gets 0666 less the umask), is flushed and renamed over path. On
// failure nothing at path changes, no temporary file stays, and AtomicWriteError is thrown.
void writeAtomically(const QString& path, const QByteArray& contents,
                     const std::vector<std::pair<QString, QByteArray>>& extendedAttributes = {});

} // namespace platform
