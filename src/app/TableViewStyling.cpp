/*
 * Makes every table and tree view see-through. One application-wide event filter catches each such
 * view when its parent changes or it is shown, and clears the background fill of the view, its
 * viewport, and any scroll area that holds it in its viewport. installTableViewStyling does
 * nothing until a QCoreApplication exists.
 */
#include "TableViewStyling.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QTableView>
#include <QTreeView>

namespace vistrels {

namespace {

// QTreeView does not derive from QTableView, so both casts are needed; any other object fails
// both.
bool isTable(QObject* object) {
    return qobject_cast<QTableView*>(object) || qobject_cast<QTreeView*>(object);
}

// The scroll area whose viewport holds the widget, if any.
QAbstractScrollArea* enclosingScrollArea(QWidget* widget) {
    // Starts at the parent because the view is itself a scroll area. An ancestor area counts only
    // if the view sits inside its viewport, so an area holding the view elsewhere keeps its fill.
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
            if (area->viewport() && area->viewport()->isAncestorOf(widget))
                return area;
    return nullptr;
}

class TableStyler : public QObject {
public:
    using QObject::QObject;

    // As a filter on the application it sees every object's events, including those of views added
    // or shown later. It returns false so each event still reaches its target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if ((type == QEvent::ParentChange || type == QEvent::Show) && isTable(watched))
            clearTableBackground(static_cast<QAbstractItemView*>(watched));
        return false;
    }
};

} // namespace

void clearTableBackground(QAbstractItemView* table) {
    // The table's own background: the viewport it paints its rows on.
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    table->setPalette(palette);
    table->setAutoFillBackground(false);
    // The viewport is a widget of its own that fills itself, so clearing the view alone would
    // leave the rows painted.
    table->viewport()->setAutoFillBackground(false);
    // A scroll area around the table.
    if (QAbstractScrollArea* area = enclosingScrollArea(table)) {
        area->setAutoFillBackground(false);
        area->viewport()->setAutoFillBackground(false);
    }
}

void installTableViewStyling() {
    static bool installed = false; // main thread only, like every view
    QCoreApplication* application = QCoreApplication::instance();
    // With no application yet, this returns without setting the flag, so a later call can still
    // install the filter.
    if (installed || !application)
        return;
    // The filter is a child of the application and is deleted with it.
    application->installEventFilter(new TableStyler(application));
    installed = true;
}

} // namespace vistrels
