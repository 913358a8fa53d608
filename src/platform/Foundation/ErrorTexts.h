#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace platform {

// What a person is told about a failure of any kind, in alerts, logs and reports: an Error's
// own texts, the what() text of any other exception, and texts of their own for running out of
// memory and for a failure of no known kind.
struct ErrorTexts {
    QString description;
    std::optional<QString> failureReason;
    std::optional<QString> recoverySuggestion;
    // What was found wrong beyond the failure reason, for logs and reports: a decoding error's
    // debug description and where in the data it was.
    std::optional<QString> detail;

    static ErrorTexts of(const std::exception& error);
    // The same for what a catch (...) holds.
    static ErrorTexts of(const std::exception_ptr& error);

    // Failure reason and recovery suggestion as paragraphs; empty when the error has neither.
    QString informativeText() const;
    // For logs and reports: the description, with the detail (or else the failure reason) in
    // brackets.
    QString summary() const;
};

// Prints the error to standard output among the program's debugging lines: a decoding error's
// debug text, another Error's three-line description, any other exception's what() text.
void printError(const std::exception& error);

} // namespace platform
