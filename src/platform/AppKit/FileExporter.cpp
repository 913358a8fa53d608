/*
 * Exports a document through a save panel that starts in the folder of the window's document, if
 * it has a file. The chosen path and type go to exportDocument, which writes through
 * writeDocument. It then passes the optional completion either the path alone or the path with the
 * caught error.
 */
#include "FileExporter.h"

#include "DocumentWindow.h"
#include "FileDocument.h"
#include "FilePanels.h"

#include <QFileInfo>
#include <QObject>

namespace platform {

void exportDocument(const FileDocument& document, const UTType& contentType, const QString& path,
                    const std::function<void(const FileExportResult&)>& completion) {
    try {
        writeDocument(document, contentType, path);
    } catch (const std::exception& error) {
        if (completion)
            completion({path, &error});
        return;
    }
    if (completion)
        completion({path, nullptr});
}

void presentFileExporter(QWidget* parent, const FileDocument& document,
                         const std::vector<UTType>& contentTypes, const QString& defaultFilename,
                         const std::function<void(const FileExportResult&)>& completion) {
    SavePanelRequest request;
    request.title = QObject::tr("Export");
    request.suggestedName = defaultFilename;
    // The panel opens beside the document's own file, when it has one.
    if (const DocumentWindow* window = DocumentWindow::of(parent); window && window->filePath())
        request.directory = QFileInfo(*window->filePath()).absolutePath();
    request.contentTypes = contentTypes;
    const std::optional<SavePanelResult> chosen = runSavePanel(parent, request);
    // Cancelling the panel ends here, and the completion is not called.
    if (!chosen)
        return;
    exportDocument(document, chosen->contentType, chosen->path, completion);
}

} // namespace platform
