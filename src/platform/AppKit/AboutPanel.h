#pragma once

#include <QString>

class QDialog;
class QFont;
class QWidget;

namespace platform {

// The standard About panel: the application's icon, name and version, with an OK button. It is
// at least titleBarWidth() of its title wide, so a window manager's title bar shows the whole
// title. Made hidden, deleted when closed.
QDialog* aboutPanel(QWidget* parent);

// Shows the About panel, window-modal on `parent`; returns at once.
void orderFrontStandardAboutPanel(QWidget* parent);

// The width a window's title bar needs for `title` in the title-bar font (the bold `font`, a
// fifth larger) beside three window buttons, with a margin at each end.
int titleBarWidth(const QString& title, const QFont& font);

} // namespace platform
