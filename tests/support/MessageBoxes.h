#pragma once

#include "HangTimeout.h"

#include <QList>

class QAbstractButton;
class QMessageBox;

namespace testsupport {

// The message boxes on screen now, in no particular order.
QList<QMessageBox*> visibleMessageBoxes();
// Runs the event loop until a message box is on screen; returns it, or nullptr on timeout.
QMessageBox* waitForMessageBox(int timeoutMs = hangTimeoutMs);
// The box's button with this text, or nullptr.
QAbstractButton* buttonWithText(QMessageBox& box, const QString& text);
// Closes every message box on screen.
void closeMessageBoxes();

} // namespace testsupport
