/*
 * Connects documents to files on disk. Writing asks the document for a file wrapper of the chosen
 * type. Reading builds a read configuration from the file and passes it to the document class's
 * read function. A file's content type is chosen from candidates by its extension.
 */
#include "FileDocument.h"

#include <QFileInfo>

namespace platform {

void writeDocument(const FileDocument& document, const UTType& contentType, const QString& path) {
    const FileWrapper wrapper = document.fileWrapper({contentType});
    wrapper.write(path);
}

std::unique_ptr<FileDocument> readDocument(const DocumentType& type, const UTType& contentType,
                                           const QString& path) {
    FileDocumentReadConfiguration configuration{contentType, FileWrapper::read(path)};
    return type.read(configuration);
}

std::optional<UTType> contentTypeForFile(const QString& path,
                                         const std::vector<UTType>& candidates) {
    const QString suffix = QFileInfo(path).suffix();
    // The first candidate whose extension matches wins, ignoring case, so "IMG.PNG" matches a type
    // whose extension is "png".
    for (const UTType& type : candidates) {
        if (suffix.compare(type.preferredFilenameExtension(), Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

} // namespace platform
