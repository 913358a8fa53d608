#pragma once

class QAction;
class QWidget;

namespace platform {

// Lets the action's keyboard shortcut win over the key bindings of the focused widget in
// `window`: a menu command's shortcut then works while a text field has the focus, where the
// field would otherwise take the keys for itself (Ctrl+E moves a line edit's cursor to the end
// of the line). Only while the action is enabled; other windows keep their own bindings.
void giveShortcutPriority(QAction* action, QWidget* window);

} // namespace platform
