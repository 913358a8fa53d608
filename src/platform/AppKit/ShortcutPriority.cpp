#include "ShortcutPriority.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace platform {

namespace {

// Watches the shortcut-override requests of every widget: a key that an enabled registered
// action of the receiver's window has as its shortcut is not given to the widget, so the
// shortcut goes to the action.
class ShortcutPriorityFilter : public QObject {
public:
    static ShortcutPriorityFilter& instance() {
        static auto* filter = [] {
            auto* f = new ShortcutPriorityFilter(qApp);
            qApp->installEventFilter(f);
            return f;
        }();
        return *filter;
    }

    void add(QAction* action, QWidget* window) {
        entries_.removeIf([](const Entry& e) { return !e.action || !e.window; });
        entries_.append({action, window});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const Entry& entry : std::as_const(entries_)) {
            if (entry.action && entry.window == window && entry.action->isEnabled() &&
                entry.action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    explicit ShortcutPriorityFilter(QObject* parent) : QObject(parent) {}
    struct Entry {
        QPointer<QAction> action;
        QPointer<QWidget> window;
    };
    QList<Entry> entries_;
};

} // namespace

void giveShortcutPriority(QAction* action, QWidget* window) {
    if (action && window)
        ShortcutPriorityFilter::instance().add(action, window);
}

} // namespace platform
