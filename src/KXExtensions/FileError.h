#pragma once

#include <platform/Foundation/Error.h>

namespace kx {

// A file that could not be read or written, with the system's reason.
class FileError : public platform::Error {
public:
    enum class Operation { read, write };

    FileError(Operation operation, QString path, int posixCode);

    Operation operation() const { return operation_; }
    const QString& path() const { return path_; }
    int posixCode() const { return code_; }

    // "The file “a.plist” couldn’t be opened because there is no such file.",
    // "The folder “missing” doesn’t exist." and the like.
    std::optional<QString> errorDescription() const override;
    // The system's text for the error number ("No such file or directory").
    std::optional<QString> failureReason() const override;

private:
    Operation operation_;
    QString path_;
    int code_;
};

} // namespace kx
