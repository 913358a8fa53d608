/*
 * Turns any caught exception into ErrorTexts by testing its type from most to least specific, and
 * lays those texts out for alerts and logs; printError writes the matching debugging line.
 */
#include "ErrorTexts.h"

#include "Coding.h"
#include "Describe.h"
#include "Error.h"

#include <QStringList>

#include <new>

namespace platform {

ErrorTexts ErrorTexts::of(const std::exception& error) {
    // Decoding errors are tested first, since only they gain the detail text.
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error)) {
        ErrorTexts texts{decoding->localizedDescription(), decoding->failureReason(),
                         decoding->recoverySuggestion(), std::nullopt};
        QString detail = decoding->debugDescription();
        // Joins pieces with single spaces and no leading space; debug text followed by a coding
        // path gives "<debug text> At “<path>”.".
        const auto append = [&](const QString& more) {
            detail += detail.isEmpty() ? more : u' ' + more;
        };
        if (const auto& underlying = decoding->context().underlyingError)
            append(underlying->localizedDescription());
        if (!decoding->codingPath().empty())
            append(QStringLiteral("At “%1”.").arg(codingPathText(decoding->codingPath())));
        // Left absent rather than empty, so summary falls back to the failure reason.
        if (!detail.isEmpty())
            texts.detail = detail;
        return texts;
    }
    if (const auto* e = dynamic_cast<const Error*>(&error))
        return {e->localizedDescription(), e->failureReason(), e->recoverySuggestion(),
                std::nullopt};
    // Running out of memory gets fixed text rather than the library's what() wording.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return {QStringLiteral("There is not enough memory."), std::nullopt, std::nullopt,
                std::nullopt};
    return {QString::fromUtf8(error.what()), std::nullopt, std::nullopt, std::nullopt};
}

ErrorTexts ErrorTexts::of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return of(e);
    } catch (...) {
        return of(GenericError(std::nullopt)); // the texts of an error that says nothing
    }
}

QString ErrorTexts::informativeText() const {
    QStringList paragraphs;
    if (failureReason)
        paragraphs << *failureReason;
    if (recoverySuggestion)
        paragraphs << *recoverySuggestion;
    // A blank line separates the paragraphs: reason "R" and suggestion "S" give "R\n\nS".
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString ErrorTexts::summary() const {
    const QString more = detail.value_or(failureReason.value_or(QString()));
    // Description "D" with reason "R" and no detail gives "D (R)"; with neither, just "D".
    return more.isEmpty() ? description : QStringLiteral("%1 (%2)").arg(description, more);
}

void printError(const std::exception& error) {
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        printLine(decoding->debugText());
    else
        printLine(QString::fromUtf8(error.what()));
}

} // namespace platform
