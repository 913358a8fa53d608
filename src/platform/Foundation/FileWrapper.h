#pragma once

#include "AtomicWriter.h"
#include "Value.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace platform {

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

// Creates the folder at path with every missing folder above it; an existing folder is fine.
// Throws FileWrapperError naming the folder that could not be made.
void createDirectory(const QString& path);

} // namespace platform
