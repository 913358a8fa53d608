/*
 * Wraps the Qt file dialogs in save and open panels driven by content types. Each type becomes a
 * name filter and a file pattern, and the starting folder comes from the caller or from
 * defaultPanelDirectory. Each accepted choice stores its folder in the user defaults for later
 * panels. Names given to setContentTypeName live in a process-wide table that nameFilter checks
 * before the MIME database. The save panel keeps the default suffix in step with the selected
 * filter and maps that filter back to its content type.
 */
#include "FilePanels.h"

#include <platform/Foundation/UserDefaults.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace platform {

namespace {
QHash<QString, QString>& declaredNames() {
    // Maps each identifier to its display name. setContentTypeName fills it and nameFilter reads
    // it, and it is never emptied.
    static QHash<QString, QString> names;
    return names;
}

bool isFolder(const QString& path) {
    // Empty and relative paths are refused, so a panel never starts in the working directory.
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

// Remembers the folder of a file chosen in a panel, for the next panel of this or a later run.
void rememberPanelDirectory(const QString& chosenFile) {
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (isFolder(folder))
        UserDefaults::standard().setString(lastPanelDirectoryKey, folder);
}
} // namespace

QString defaultPanelDirectory() {
    const std::optional<QString> last = UserDefaults::standard().string(lastPanelDirectoryKey);
    if (last && isFolder(*last))
        return *last;
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (isFolder(pictures))
        return pictures;
    return QDir::homePath();
}

QString filePattern(const UTType& type) {
    const QString& extension = type.preferredFilenameExtension();
    return extension.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + extension;
}

void setContentTypeName(const UTType& type, const QString& name) {
    declaredNames().insert(type.identifier(), name);
}

QString nameFilter(const UTType& type) {
    QString name = declaredNames().value(type.identifier());
    if (name.isEmpty()) {
        const QMimeType mime = QMimeDatabase().mimeTypeForName(type.preferredMIMEType());
        name = mime.isValid() && !mime.comment().isEmpty() ? mime.comment() : type.identifier();
    }
    return QStringLiteral("%1 (%2)").arg(name, filePattern(type));
}

QString pathWithExtension(const QString& path, const UTType& type) {
    const QString& extension = type.preferredFilenameExtension();
    if (extension.isEmpty() ||
        QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    // For example, "scan.jpg" with a png type becomes "scan.jpg.png", while "scan.PNG" is returned
    // unchanged.
    return path + u'.' + extension;
}

std::optional<SavePanelResult> runSavePanel(QWidget* parent, const SavePanelRequest& request) {
    if (request.contentTypes.empty())
        return std::nullopt;
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::WindowModal);
    QStringList filters;
    for (const UTType& type : request.contentTypes)
        filters << nameFilter(type);
    dialog.setNameFilters(filters);
    const std::size_t selected =
        request.selectedType < request.contentTypes.size() ? request.selectedType : 0;
    dialog.selectNameFilter(filters.at(qsizetype(selected)));
    dialog.setDefaultSuffix(request.contentTypes[selected].preferredFilenameExtension());
    // The lambda captures locals by reference. It can fire only while exec below is running, when
    // they still exist.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const qsizetype index = filters.indexOf(filter);
        if (index >= 0)
            dialog.setDefaultSuffix(
                request.contentTypes[std::size_t(index)].preferredFilenameExtension());
    });
    dialog.setDirectory(request.directory.isEmpty() ? defaultPanelDirectory() : request.directory);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    // A dialog accepted with no file is treated like a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    rememberPanelDirectory(dialog.selectedFiles().constFirst());
    qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    // A selected filter text not found in the list falls back to the preselected type.
    if (index < 0)
        index = qsizetype(selected);
    const UTType& type = request.contentTypes[std::size_t(index)];
    // The extension is enforced here too, because the dialog adds its default suffix only when the
    // name has none: "a.txt" under the PNG filter comes back as "a.txt.png".
    return SavePanelResult{pathWithExtension(dialog.selectedFiles().constFirst(), type), type};
}

QStringList runOpenPanel(QWidget* parent, const std::vector<UTType>& contentTypes,
                         const QString& directory) {
    QFileDialog dialog(parent, QObject::tr("Open"));
    dialog.setDirectory(directory.isEmpty() ? defaultPanelDirectory() : directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList patterns;
    QStringList filters;
    for (const UTType& type : contentTypes) {
        patterns << filePattern(type);
        filters << nameFilter(type);
    }
    // The combined "All Documents" filter appears only for two or more types. It is put first, so
    // it is the initial selection.
    if (contentTypes.size() > 1)
        filters.prepend(QObject::tr("All Documents (%1)").arg(patterns.join(u' ')));
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        rememberPanelDirectory(chosen.constFirst());
    return chosen;
}

} // namespace platform
