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
    QString directory;     // empty: the current folder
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

// Modal open panel for files of the given types. Empty when cancelled.
QStringList runOpenPanel(QWidget* parent, const std::vector<UTType>& contentTypes);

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
