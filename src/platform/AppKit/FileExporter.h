#pragma once

#include <platform/Foundation/UTType.h>

#include <QString>

#include <exception>
#include <functional>
#include <vector>

class QWidget;

namespace platform {

class FileDocument;

// The outcome of an export, given to the completion: the saved file's path, or the error.
struct FileExportResult {
    QString path;
    const std::exception* error = nullptr; // valid only during the completion call

    bool succeeded() const { return error == nullptr; }
};

// The file exporter: a save panel offering `contentTypes` with `defaultFilename`, in the folder of
// the document shown in `parent`'s window when that document has a file; the chosen file
// is written from `document` (its writer for the chosen type, atomically). The document's own
// file and edited state are untouched. `completion` runs after a save or a failed write, not when
// the panel is cancelled. Returns when the panel has closed.
void presentFileExporter(QWidget* parent, const FileDocument& document,
                         const std::vector<UTType>& contentTypes, const QString& defaultFilename,
                         const std::function<void(const FileExportResult&)>& completion);

// The part after the panel: writes the document to `path` and calls the completion.
void exportDocument(const FileDocument& document, const UTType& contentType, const QString& path,
                    const std::function<void(const FileExportResult&)>& completion);

} // namespace platform
