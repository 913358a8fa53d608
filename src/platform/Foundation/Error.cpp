/*
 * Supplies Error's fallback texts and its what(), which builds the three-line description only
 * when asked.
 */
#include "Error.h"

namespace platform {

QString Error::localizedDescription() const {
    return errorDescription().value_or(QStringLiteral("The operation couldn’t be completed."));
}

QString Error::description() const {
    return errorDescription().value_or(QStringLiteral("No error description given")) + u'\n' +
           failureReason().value_or(QStringLiteral("No failure reason specified")) + u'\n' +
           recoverySuggestion().value_or(QStringLiteral("No suggested recovery"));
}

const char* Error::what() const noexcept {
    try {
        // Kept in a member so the returned pointer stays valid after what() returns, until the
        // next call.
        whatText_ = description().toUtf8();
    } catch (...) {
        return "platform::Error";
    }
    return whatText_.constData();
}

} // namespace platform
