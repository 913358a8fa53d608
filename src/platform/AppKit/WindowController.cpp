/*
 * Shows the owned window on request and does nothing once the window has been destroyed.
 */
#include "WindowController.h"

namespace platform {

void WindowController::showWindow(QObject*) const {
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace platform
