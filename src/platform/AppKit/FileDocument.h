#pragma once

#include <platform/Foundation/FileWrapper.h>
#include <platform/Foundation/UTType.h>

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// What the document machinery hands a document class when it opens a file.
struct FileDocumentReadConfiguration {
    UTType contentType;
    FileWrapper file;
};

// What it hands a document when it saves or exports one.
struct FileDocumentWriteConfiguration {
    UTType contentType;
};

// A document as the machinery sees it: it writes itself into a file wrapper of a content type,
// and says when its contents changed, which marks its window edited until the next save.
// Reading is the document class's own constructor, reached through DocumentType::read.
class FileDocument : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Throws the reason when the document cannot be written as that type.
    virtual FileWrapper fileWrapper(const FileDocumentWriteConfiguration& configuration) const = 0;

signals:
    void documentChanged();
};

// A document class for the document group: the types it opens and saves, the type a new
// document is saved as, and how it is made new or read from a file.
struct DocumentType {
    std::vector<UTType> readableContentTypes;
    std::vector<UTType> writableContentTypes;
    UTType newDocumentContentType;
    std::function<std::unique_ptr<FileDocument>()> makeNew;
    // Throws when the file cannot be read as a document.
    std::function<std::unique_ptr<FileDocument>(const FileDocumentReadConfiguration&)> read;

    // For a class D with D(), D(const FileDocumentReadConfiguration&) and the static lists
    // readableContentTypes() and writableContentTypes().
    template <class D> static DocumentType of(UTType newDocumentContentType) {
        return {D::readableContentTypes(), D::writableContentTypes(),
                std::move(newDocumentContentType), [] { return std::make_unique<D>(); },
                [](const FileDocumentReadConfiguration& c) { return std::make_unique<D>(c); }};
    }
};

// Writes the document as `contentType` to `path`, atomically, with the wrapper's extended
// attributes. Throws the document's or the file system's error; the file is then untouched.
void writeDocument(const FileDocument& document, const UTType& contentType, const QString& path);

// Reads the file at `path` as `contentType` into a new document. Throws the reason it cannot.
std::unique_ptr<FileDocument> readDocument(const DocumentType& type, const UTType& contentType,
                                           const QString& path);

// The content type a file opens as: by its file name extension, among `candidates`.
std::optional<UTType> contentTypeForFile(const QString& path,
                                         const std::vector<UTType>& candidates);

} // namespace platform
