#pragma once

#include <QPointer>
#include <QWidget>

class QObject;

namespace platform {

// Owns a window made around a controller's view, and shows it on request. Closing the window
// only hides it.
class WindowController {
public:
    explicit WindowController(QWidget* window) : window_(window) {}
    ~WindowController() { delete window_.data(); }
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    QWidget* window() const { return window_; }
    // Shows the window, brings it to the front and makes it the active one.
    void showWindow(QObject* sender) const;

private:
    QPointer<QWidget> window_;
};

} // namespace platform
