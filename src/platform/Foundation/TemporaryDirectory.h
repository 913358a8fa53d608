#pragma once

#include "Error.h"

#include <QString>

namespace platform {

// Why the user's temporary folder cannot be used.
class TemporaryDirectoryError : public Error {
public:
    TemporaryDirectoryError(QString path, QString reason)
        : path_(std::move(path)), reason_(std::move(reason)) {}
    const QString& path() const { return path_; }
    // "The temporary folder “<path>” cannot be used."
    std::optional<QString> errorDescription() const override;
    std::optional<QString> failureReason() const override { return reason_; }

private:
    QString path_, reason_;
};

// This user's own temporary folder, which no other user can enter: "vistrels" in
// $XDG_RUNTIME_DIR when that names a folder, else "vistrels-<uid>" in the system's temporary
// folder ($TMPDIR or /tmp). It is made with mode 0700 when missing. An existing one is used only
// when it is a real folder (not a symbolic link) owned by this user with no access for anyone
// else. In the runtime folder, which only this user can write, anything else throws
// TemporaryDirectoryError. In the system's temporary folder, where another user may have taken
// the name first, a new folder "vistrels-<uid>-XXXXXX" (mkdtemp, 0700) serves instead for the
// rest of the run; it throws only when that cannot be made either.
QString userTemporaryDirectory();

} // namespace platform
