#pragma once

#include <QString>

class QAction;
class QWidget;

namespace overlay {
class OverlayGen;
}

namespace vistrels {

// Hands the overlay to the running Capture One: renders it to PNG, writes it to the user's
// temporary folder under overlayFileName ("overlay_16x9_4x3.png", replacing the file of that
// name) and has Capture One use that file as its overlay. With no Capture One running it
// writes nothing and says nothing. A failure is printed to standard output and shown in an
// alert; the steps after it do not run.
void setOverlayAction(const overlay::OverlayGen& overlay, QWidget* parent);

// The name of the file an overlay of this description is written to: the description and
// ".png" when that fits the file system's limit of 255 bytes. A longer one keeps as much of the
// description as fits, cut between characters, then "-", 16 hexadecimal digits of the whole
// description's SHA-256 and ".png": the same description always gets the same name, and others
// that begin alike get names of their own.
QString overlayFileName(const QString& description);

// Enables or disables a command that runs the set-overlay action, with a tooltip and status tip
// that say what it does, or why it is off.
void setSetOverlayEnabled(QAction& action, bool captureOneIsRunning);

} // namespace vistrels
