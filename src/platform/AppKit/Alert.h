#pragma once

#include <QString>

#include <exception>
#include <optional>

class QWidget;

namespace platform {

// The texts an alert shows for an error: its description as the message, its failure reason and
// recovery suggestion below it. Errors that are not platform::Error show their what() text.
struct ErrorTexts {
    QString description;
    std::optional<QString> failureReason;
    std::optional<QString> recoverySuggestion;

    static ErrorTexts of(const std::exception& error);
    // Failure reason and recovery suggestion as paragraphs; empty when the error has neither.
    QString informativeText() const;
};

// The application's error presentation: an application-modal alert with the error's texts.
// Returns when the alert is dismissed.
void presentError(const std::exception& error, QWidget* parent = nullptr);

// An alert about a document operation, window-modal on `window`: the message names what failed
// ("The document “x” could not be opened."), the informative text gives the error's failure
// reason (or its description when it has none) and its recovery suggestion.
void presentDocumentError(const QString& message, const std::exception& error, QWidget* window);

} // namespace platform
