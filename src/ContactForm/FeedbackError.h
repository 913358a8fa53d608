#pragma once

#include <platform/Foundation/Error.h>

namespace contactform {

// A feedback request that did not succeed: the network's failure, or the server's answer.
class FeedbackError : public platform::Error {
public:
    explicit FeedbackError(QString reason) : reason_(std::move(reason)) {}
    std::optional<QString> errorDescription() const override;
    std::optional<QString> failureReason() const override { return reason_; }
    std::optional<QString> recoverySuggestion() const override;

private:
    QString reason_;
};

} // namespace contactform
