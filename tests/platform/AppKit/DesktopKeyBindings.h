#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace testsupport {

// Makes a line edit take Ctrl+E for "end of line", as line edits do under the X11 key bindings
// of Linux desktops (the tests' offscreen platform uses other bindings): it claims the key when
// shortcuts are looked up, and moves its cursor to the end when the key comes.
class EndOfLineOnCtrlE : public QObject {
public:
    explicit EndOfLineOnCtrlE(QLineEdit* field) : QObject(field), field_(field) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        if (static_cast<QKeyEvent*>(event)->keyCombination() !=
            QKeyCombination(Qt::ControlModifier, Qt::Key_E))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            field_->end(false);
        return true;
    }

private:
    QLineEdit* field_;
};

} // namespace testsupport
