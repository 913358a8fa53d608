#pragma once

#include <platform/Foundation/UTType.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace platform {

struct SavePanelRequest {
    QString title;
    QString directory;     // empty: defaultPanelDirectory()
    QString suggestedName; // without extension
    std::vector<UTType> contentTypes;
    std::size_t selectedType = 0;
};

struct SavePanelResult {
    QString path; // ends in the extension of contentType
    UTType contentType;
};

// Modal save panel offering the request's content types; the chosen path gets the chosen type's
// extension when it lacks it. Nothing when cancelled.
std::optional<SavePanelResult> runSavePanel(QWidget* parent, const SavePanelRequest& request);

// Modal open panel for files of the given types, starting in `directory` (empty:
// defaultPanelDirectory()). Empty when cancelled.
QStringList runOpenPanel(QWidget* parent, const std::vector<UTType>& contentTypes,
                         const QString& directory = {});

// Where a panel starts when the caller names no folder: the folder of the file last chosen in a
// panel, kept in the user defaults across runs, while it exists; else the user's Pictures folder;
// else the home folder. Never the working directory.
QString defaultPanelDirectory();
// The user defaults key that keeps the folder of the file last chosen in a panel.
inline const QString lastPanelDirectoryKey = QStringLiteral("LastFileFolder");

// "PNG image (*.png)": the name filter of a content type. The name is the one given with
// setContentTypeName, else the system's description of the MIME type, else the identifier.
QString nameFilter(const UTType& type);
// "*.png", or "*" for a type without a file name extension.
QString filePattern(const UTType& type);
// The name the panels show for a type the application declares ("Vistrels Overlay").
void setContentTypeName(const UTType& type, const QString& name);

// `path` with the type's extension appended unless it already ends in it (in any case).
QString pathWithExtension(const QString& path, const UTType& type);

} // namespace platform
