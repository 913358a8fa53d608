#pragma once

#include <QPointer>
#include <QWidget>

namespace kx {

// The application's key window: the window that receives keyboard input (a sheet while it is
// shown), or none.
QWidget* keyWindow();
// The application's main window: the window a shown sheet belongs to, else the active window,
// else the first visible main window; or none.
QWidget* mainWindow();

// How a presented view (the content of a sheet or dialog) ends its presentation.
class PresentationMode {
public:
    explicit PresentationMode(QWidget* presented) : presented_(presented) {}

    // True while the presented view's window is shown.
    bool isPresented() const;
    // Closes the presented view's window (a dialog is rejected).
    void dismiss();
    // Ends the sheet attached to the main window (the key window, when it is such a sheet),
    // then dismisses the presentation in every case.
    void dismissSheet();

private:
    QPointer<QWidget> presented_;
};

} // namespace kx
