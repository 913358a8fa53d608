#include "QLPreviewProvider.h"

#include <QThreadPool>

#include <limits>

namespace platform {

QLPreviewProvider::QLPreviewProvider() : tasks_(std::make_unique<QThreadPool>()) {
    // Every request gets a task of its own at once; none waits for another to end.
    tasks_->setMaxThreadCount(std::numeric_limits<int>::max());
}

QLPreviewProvider::~QLPreviewProvider() {
    tasks_->waitForDone();
}

void QLPreviewProvider::providePreviewForFileRequest(QLFilePreviewRequest request,
                                                     CompletionHandler handler) {
    tasks_->start([this, request = std::move(request), handler = std::move(handler)] {
        std::optional<QLPreviewReply> reply;
        std::exception_ptr error;
        try {
            reply.emplace(providePreview(request));
        } catch (...) {
            error = std::current_exception();
        }
        if (handler)
            handler(std::move(reply), error);
    });
}

} // namespace platform
