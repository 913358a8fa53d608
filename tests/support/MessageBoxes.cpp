/*
 * Finds the message boxes among the visible top-level widgets, and lets tests wait for one, pick a
 * button by its text or dismiss them all. Each helper rescans the top-level widgets and keeps no
 * state of its own.
 */
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace testsupport {

QList<QMessageBox*> visibleMessageBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

QMessageBox* waitForMessageBox(int timeoutMs) {
    // qWaitFor runs the event loop while it polls, so a box that a queued call opens can appear
    // during the wait.
    if (!QTest::qWaitFor([] { return !visibleMessageBoxes().isEmpty(); }, timeoutMs))
        return nullptr;
    return visibleMessageBoxes().constFirst();
}

QAbstractButton* buttonWithText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

void closeMessageBoxes() {
    for (QMessageBox* box : visibleMessageBoxes())
        box->done(QMessageBox::Cancel);
    QApplication::processEvents();
}

} // namespace testsupport
