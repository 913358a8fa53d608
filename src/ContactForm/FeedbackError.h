#pragma once

#include <platform/Foundation/Error.h>

namespace contactform {

// A feedback request that did not succeed: the network's failure, the server's answer, or an
// address to send to that is none (`networkFailure` false: trying again will not help).
class FeedbackError : public platform::Error {
public:
    explicit FeedbackError(QString reason, bool networkFailure = true)
        : reason_(std::move(reason)), networkFailure_(networkFailure) {}
    std::optional<QString> errorDescription() const override;
    std::optional<QString> failureReason() const override { return reason_; }
    std::optional<QString> recoverySuggestion() const override;

private:
    QString reason_;
    bool networkFailure_;
};

} // namespace contactform
