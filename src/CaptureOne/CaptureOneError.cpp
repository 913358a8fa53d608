/*
 * Builds the three Capture One errors and gives each its user-facing texts: a short description, a
 * failure reason and a suggested action. Only the captureOneNotRunning texts use the version,
 * shown through humanVersion. The other two kinds share their description and suggestion and
 * differ only in the reason, which names the script method and, for unexpectedType, the expected
 * type.
 */
#include "CaptureOneError.h"

namespace captureone {

CaptureOneError CaptureOneError::resultWasNil(QString method) {
    // The expected type is left empty, and this kind's texts never read the version field.
    return {Kind::resultWasNil, std::move(method), {}, CaptureOneVersion::v11};
}

CaptureOneError CaptureOneError::unexpectedType(QString method, QString expected) {
    return {Kind::unexpectedType, std::move(method), std::move(expected), CaptureOneVersion::v11};
}

CaptureOneError CaptureOneError::captureOneNotRunning(CaptureOneVersion version) {
    return {Kind::captureOneNotRunning, {}, {}, version};
}

std::optional<QString> CaptureOneError::errorDescription() const {
    switch (kind_) {
    case Kind::resultWasNil:
    case Kind::unexpectedType:
        return QStringLiteral("Unexpected Type");
    case Kind::captureOneNotRunning:
        // Shows the human version, so v21 reads "Capture One 21 is not running".
        return QStringLiteral("Capture One %1 is not running").arg(version_.humanVersion());
    }
    // Reached only for a kind_ value outside the three enumerators.
    return std::nullopt;
}

std::optional<QString> CaptureOneError::failureReason() const {
    switch (kind_) {
    case Kind::resultWasNil:
        return QStringLiteral("Result of script \"%1\" was unexpectedly nil.").arg(method_);
    case Kind::unexpectedType:
        return QStringLiteral("Script \"%1\" did not return a %2 as expected.")
            .arg(method_, expected_);
    case Kind::captureOneNotRunning:
        return QStringLiteral("Capture One %1 is not running.").arg(version_.humanVersion());
    }
    return std::nullopt;
}

std::optional<QString> CaptureOneError::recoverySuggestion() const {
    switch (kind_) {
    case Kind::resultWasNil:
    case Kind::unexpectedType:
        return QStringLiteral("Please report this error to the developer");
    case Kind::captureOneNotRunning:
        return QStringLiteral("Launch Capture One %1").arg(version_.humanVersion());
    }
    return std::nullopt;
}

} // namespace captureone
