#pragma once

#include <platform/QuickLook/QLPreviewProvider.h>

#include <atomic>
#include <functional>
#include <utility>

namespace testsupport {

// A preview provider that answers from a function given by the test and counts its requests.
class FunctionProvider : public platform::QLPreviewProvider {
public:
    using Answer = std::function<platform::QLPreviewReply(const platform::QLFilePreviewRequest&)>;
    explicit FunctionProvider(Answer answer) : answer_(std::move(answer)) {}
    ~FunctionProvider() override = default;
    FunctionProvider(const FunctionProvider&) = delete;
    FunctionProvider& operator=(const FunctionProvider&) = delete;
    platform::QLPreviewReply
    providePreview(const platform::QLFilePreviewRequest& request) override {
        ++requests;
        return answer_(request);
    }
    std::atomic<int> requests{0};

private:
    Answer answer_;
};

} // namespace testsupport
