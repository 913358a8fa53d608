/*
 * Declares the error type of the Capture One operations as a platform error of three kinds. Errors
 * can only be built through the static factories because the constructor is private. Each factory
 * fills just the fields its kind's texts need, and the accessors let callers inspect the kind,
 * method, expected type and version.
 */
#pragma once

#include "CaptureOneVersion.h"

#include <platform/Foundation/Error.h>

#include <QString>

namespace captureone {

// The errors of the Capture One operations (CaptureOne::Error).
class CaptureOneError : public platform::Error {
public:
    enum class Kind { resultWasNil, unexpectedType, captureOneNotRunning };

    // method names the script handler whose result was nil; it is quoted in the failure reason.
    static CaptureOneError resultWasNil(QString method);
    // expected names the type the script should have returned and is inserted after the method in
    // the failure reason.
    static CaptureOneError unexpectedType(QString method, QString expected);
    static CaptureOneError captureOneNotRunning(CaptureOneVersion version);

    Kind kind() const { return kind_; }
    const QString& method() const { return method_; }
    const QString& expected() const { return expected_; }
    CaptureOneVersion version() const { return version_; }

    std::optional<QString> errorDescription() const override;
    std::optional<QString> failureReason() const override;
    std::optional<QString> recoverySuggestion() const override;

private:
    // Private, so every error comes from a factory with a field set that matches its kind.
    CaptureOneError(Kind kind, QString method, QString expected, CaptureOneVersion version)
        : kind_(kind), method_(std::move(method)), expected_(std::move(expected)),
          version_(version) {}
    Kind kind_;
    QString method_;
    QString expected_;
    CaptureOneVersion version_;
};

} // namespace captureone
