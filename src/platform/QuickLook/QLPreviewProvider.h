#pragma once

#include "QLFilePreviewRequest.h"
#include "QLPreviewReply.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

namespace platform {

// Base of a preview provider: subclasses answer a file request with a reply or throw. The host
// reaches them through the request entry, which runs each request in a task of its own.
class QLPreviewProvider {
public:
    // Called once per request: with the reply and no error, or with no reply and the error
    // that providePreview threw, unchanged. Runs on the request's task, a thread of Qt's global
    // pool; on the caller's thread only when no task could be started, with that error.
    using CompletionHandler =
        std::function<void(std::optional<QLPreviewReply> reply, std::exception_ptr error)>;

    QLPreviewProvider();
    // Waits for the requests still running. A subclass is gone before this runs, so hosts wait
    // for every handler before they destroy the provider.
    virtual ~QLPreviewProvider();
    QLPreviewProvider(const QLPreviewProvider&) = delete;
    QLPreviewProvider& operator=(const QLPreviewProvider&) = delete;

    // The reply for the file of `request`. May throw; may run on several tasks at once.
    virtual QLPreviewReply providePreview(const QLFilePreviewRequest& request) = 0;

    // The request entry: keeps the request and the handler, runs providePreview in a task of
    // its own and returns at once; the handler is called exactly once when the task ends.
    void providePreviewForFileRequest(QLFilePreviewRequest request, CompletionHandler handler);

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    int running_ = 0;
};

} // namespace platform
