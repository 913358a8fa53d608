/*
 * Implements a document's main window. The window owns the document and turns its documentChanged
 * signal into the edited mark in the title. On close it either closes at once or asks whether to
 * save through the group, and then tells the group to forget it.
 */
#include "DocumentWindow.h"

#include "DocumentGroup.h"
#include "FileDocument.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

DocumentWindow::DocumentWindow(DocumentGroup& group, std::unique_ptr<FileDocument> document,
                               UTType fileType, std::optional<QString> filePath,
                               QString untitledName)
    : group_(group), document_(std::move(document)), fileType_(std::move(fileType)),
      filePath_(std::move(filePath)), untitledName_(std::move(untitledName)) {
    // Closing deletes the window and, with it, the document it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    // Any change to the document sets the edited mark, which only a successful save clears.
    connect(document_.get(), &FileDocument::documentChanged, this,
            [this] { setDocumentEdited(true); });
    updateTitle();
}

DocumentWindow::~DocumentWindow() {
    // The content refers to the document: let it go first.
    delete takeCentralWidget();
}

QString DocumentWindow::displayName() const {
    return filePath_ ? QFileInfo(*filePath_).fileName() : untitledName_;
}

void DocumentWindow::setDocumentEdited(bool edited) {
    // An unchanged value returns early, so repeated documentChanged signals do little work.
    if (edited_ == edited)
        return;
    edited_ = edited;
    setWindowModified(edited);
}

DocumentWindow* DocumentWindow::of(const QWidget* widget) {
    return widget ? qobject_cast<DocumentWindow*>(widget->window()) : nullptr;
}

void DocumentWindow::setFile(QString path, UTType type) {
    filePath_ = std::move(path);
    fileType_ = std::move(type);
    updateTitle();
}

void DocumentWindow::updateTitle() {
    // "[*]" is where Qt shows the modified mark while windowModified is set; an untitled window
    // gets an empty file path.
    setWindowTitle(displayName() + QStringLiteral("[*]"));
    setWindowFilePath(filePath_.value_or(QString()));
    setWindowModified(edited_);
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    if (!edited_) {
        event->accept();
        group_.forget(this);
        return;
    }
    QMessageBox box(this);
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::Warning);
    box.setText(
        tr("Do you want to save the changes made to the document “%1”?").arg(displayName()));
    box.setInformativeText(tr("Your changes will be lost if you don’t save them."));
    QPushButton* saveButton = box.addButton(QMessageBox::Save);
    box.addButton(tr("Don’t Save"), QMessageBox::DestructiveRole);
    QPushButton* cancelButton = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    // A null clicked button, as when the box is closed without a choice, counts as Cancel.
    if (clicked == cancelButton || clicked == nullptr) {
        event->ignore();
        return;
    }
    // group_.save may ask for a file first; a cancelled or failed save keeps the window open with
    // its changes.
    if (clicked == saveButton && !group_.save(*this)) {
        event->ignore();
        return;
    }
    // Don't Save reaches this point and closes the window, discarding the changes.
    event->accept();
    group_.forget(this);
}

} // namespace platform
