#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace platform {

// Base of every thrown error: the three texts a user-facing error may carry, and a
// three-line description for logs.
class Error : public std::exception {
public:
    virtual std::optional<QString> errorDescription() const { return std::nullopt; }
    virtual std::optional<QString> failureReason() const { return std::nullopt; }
    virtual std::optional<QString> recoverySuggestion() const { return std::nullopt; }

    // The text shown in an alert's title: errorDescription, else localizedDescription's fallback.
    virtual QString localizedDescription() const;

    // Three lines joined by "\n": description, failure reason, recovery suggestion, each with
    // its fallback text when absent.
    QString description() const;

    const char* what() const noexcept override;

private:
    mutable QByteArray whatText_;
};

// An error that carries its three texts as values.
class GenericError : public Error {
public:
    explicit GenericError(std::optional<QString> description,
                          std::optional<QString> reason = std::nullopt,
                          std::optional<QString> suggestion = std::nullopt)
        : description_(std::move(description)), reason_(std::move(reason)),
          suggestion_(std::move(suggestion)) {}
    std::optional<QString> errorDescription() const override { return description_; }
    std::optional<QString> failureReason() const override { return reason_; }
    std::optional<QString> recoverySuggestion() const override { return suggestion_; }

private:
    std::optional<QString> description_, reason_, suggestion_;
};

} // namespace platform
