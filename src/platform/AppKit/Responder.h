#pragma once

class QWidget;

namespace platform {

// Sends a command such as "exportPNG()" up the responder chain of a window: from the window's
// focus widget through its parents to the window, and last to the window's content (the central
// widget of a main window). The first object that has a method of that signature performs it.
// Returns false when nothing answered (or there was no window).
bool sendAction(const char* signature, QWidget* window);

} // namespace platform
