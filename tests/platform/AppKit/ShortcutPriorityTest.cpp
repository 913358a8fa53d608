/*
 * Checks that giveShortcutPriority lets a menu shortcut reach its action even while a focused line
 * edit would take the same key. Each Window builds a main window whose File menu holds an action
 * on Ctrl+E and whose central line edit is given an end-of-line binding for Ctrl+E. The tests read
 * both the action's trigger count and the field's cursor to see which side took the key, before
 * and after priority is given, while the action is disabled, and across two windows.
 */
#include "DesktopKeyBindings.h"
#include "HangTimeout.h"

#include <platform/AppKit/ShortcutPriority.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window with a line edit holding the focus and a menu command on Ctrl+E, which a line edit
// otherwise takes for "end of line".
struct Window {
    Window() {
        action = window.menuBar()->addMenu("&File")->addAction("Export PNG…");
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
        QObject::connect(action, &QAction::triggered, [this] { ++triggered; });
        field = new QLineEdit("12345");
        new testsupport::EndOfLineOnCtrlE(field);
        window.setCentralWidget(field);
        window.show();
        window.activateWindow();
        // Key clicks only reach shortcuts of an active window, so the constructor waits for
        // activation, bounded by the shared hang timeout.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::hangTimeoutMs));
        field->setFocus();
        // The cursor starts at 0 so that moving to the end of "12345" shows up as position 5.
        field->setCursorPosition(0);
    }
    QMainWindow window;
    QAction* action = nullptr;
    QLineEdit* field = nullptr;
    int triggered = 0;
};

TEST(ShortcutPriorityTest, ARegisteredShortcutWinsOverTheFocusedFieldWhileEnabled) {
    Window w;
    QTest::keyClick(w.field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w.triggered, 0);
    // 5 is the length of "12345": without priority the field's end-of-line binding took Ctrl+E.
    EXPECT_EQ(w.field->cursorPosition(), 5); // the field took it

    w.field->setCursorPosition(0);
    platform::giveShortcutPriority(w.action, &w.window);
    QTest::keyClick(w.field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w.triggered, 1);
    EXPECT_EQ(w.field->cursorPosition(), 0);
    // Other keys stay the field's.
    QTest::keyClick(w.field, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A still reaches the field and selects its whole text, so priority covers only the
    // registered action's key.
    EXPECT_EQ(w.field->selectedText(), "12345");

    // A disabled action gives the key back to the field, which moves the cursor to the end again.
    w.action->setEnabled(false);
    w.field->setCursorPosition(0);
    QTest::keyClick(w.field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w.triggered, 1);
    EXPECT_EQ(w.field->cursorPosition(), 5);
}

TEST(ShortcutPriorityTest, OnlyTheActionsOwnWindowIsAffected) {
    Window registered;
    platform::giveShortcutPriority(registered.action, &registered.window);
    // The second window is built after registration, so a key in it tests that priority stays tied
    // to the first window.
    Window other;
    QTest::keyClick(other.field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(registered.triggered, 0);
    EXPECT_EQ(other.triggered, 0);
    EXPECT_EQ(other.field->cursorPosition(), 5);
}

} // namespace
