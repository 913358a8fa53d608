/*
 * Builds the failure text from the stored counts, the number of inputs first.
 */
#include "StringReplacementError.h"

namespace kx {

std::optional<QString> StringReplacementError::failureReason() const {
    return QStringLiteral("More input strings (%1) given than replacement strings (%2).")
        .arg(elementCount_)
        .arg(replacementCount_);
}

} // namespace kx
