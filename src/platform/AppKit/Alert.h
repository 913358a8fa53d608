#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace platform {

// The application's error presentation: an application-modal alert with the error's texts.
// Returns when the alert is dismissed.
void presentError(const std::exception& error, QWidget* parent = nullptr);

// An alert about a document operation, window-modal on `window`: the message names what failed
// ("The document “x” could not be opened."), the informative text gives the error's failure
// reason (or its description when it has none) and its recovery suggestion.
void presentDocumentError(const QString& message, const std::exception& error, QWidget* window);

} // namespace platform
