/*
 * Finds the key and main windows and closes a presented view's window, treating a window-modal
 * window with a parent as a sheet of that parent's top-level window.
 */
#include "PresentationMode.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

namespace kx {

namespace {

// A sheet is a window-modal window shown over another window.
QWidget* sheetOwner(const QWidget* window) {
    if (!window || window->windowModality() != Qt::WindowModal || !window->parentWidget())
        return nullptr;
    // The owner is the top-level window that contains the sheet's parent, not the parent widget
    // itself.
    return window->parentWidget()->window();
}

void closeWindow(QWidget* window) {
    // A dialog is rejected rather than closed, so it ends with a rejected result.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

} // namespace

QWidget* keyWindow() {
    return QApplication::activeWindow();
}

QWidget* mainWindow() {
    if (QWidget* key = keyWindow())
        return sheetOwner(key) ? sheetOwner(key) : key;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

bool PresentationMode::isPresented() const {
    // QPointer turns null once the presented widget is destroyed, so a deleted view counts as not
    // presented.
    return presented_ && presented_->window()->isVisible();
}

void PresentationMode::dismiss() {
    if (isPresented())
        closeWindow(presented_->window());
}

void PresentationMode::dismissSheet() {
    if (QWidget* main = mainWindow()) {
        QWidget* key = keyWindow();
        if (key && key->isVisible() && sheetOwner(key) == main)
            closeWindow(key);
    }
    dismiss();
}

} // namespace kx
