#pragma once

#include "HangTimeout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// Lets closed windows and other objects deleted later go.
inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Shows the window and waits until it is the application's active window.
inline void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, hangTimeoutMs));
}

} // namespace testsupport
