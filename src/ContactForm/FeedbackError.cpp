/*
 * Supplies the fixed texts of a failed send, translated under the context "FeedbackError"; the
 * reason itself comes from the constructor.
 */
#include "FeedbackError.h"

#include <QCoreApplication>

namespace contactform {

std::optional<QString> FeedbackError::errorDescription() const {
    return QCoreApplication::translate("FeedbackError", "Your feedback could not be sent.");
}

std::optional<QString> FeedbackError::recoverySuggestion() const {
    // Without a network failure, the suggestion leaves out trying again.
    if (!networkFailure_)
        return QCoreApplication::translate("FeedbackError", "Your message is still in the form.");
    return QCoreApplication::translate(
        "FeedbackError",
        "Your message is still in the form: check your network connection and send it again.");
}

} // namespace contactform
