#pragma once

#include "Error.h"

#include <QString>

namespace platform {

// A file or folder that could not be read, written or made: what failed, naming it, and why.
class FileWrapperError : public Error {
public:
    FileWrapperError(QString description, QString reason)
        : description_(std::move(description)), reason_(std::move(reason)) {}

    // "The file “name” couldn’t be opened." with the reason.
    static FileWrapperError cannotOpen(const QString& path, QString reason);
    // "The file “name” couldn’t be saved." with the reason.
    static FileWrapperError cannotSave(const QString& path, QString reason);
    // A reason from the system's error number: "<place>: <the system's text>."
    static QString systemReason(const QString& place, int code);

    std::optional<QString> errorDescription() const override { return description_; }
    std::optional<QString> failureReason() const override { return reason_; }

private:
    QString description_, reason_;
};

} // namespace platform
