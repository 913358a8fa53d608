#include "QLPreviewProvider.h"

#include <QThreadPool>

#include <memory>
#include <thread>

namespace platform {

QLPreviewProvider::QLPreviewProvider() = default;

QLPreviewProvider::~QLPreviewProvider() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_ == 0; });
}

void QLPreviewProvider::providePreviewForFileRequest(QLFilePreviewRequest request,
                                                     CompletionHandler handler) {
    struct Kept {
        QLFilePreviewRequest request;
        CompletionHandler handler;
    };
    auto kept = std::make_shared<Kept>(Kept{std::move(request), std::move(handler)});
    const auto finish = [this](Kept& k, std::optional<QLPreviewReply> reply,
                               std::exception_ptr error) {
        if (k.handler)
            k.handler(std::move(reply), std::move(error));
        k.handler = nullptr; // what the handler holds goes before the provider may
        std::lock_guard lock(mutex_);
        if (--running_ == 0)
            finished_.notify_all();
    };
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    auto task = [this, kept, finish] {
        std::optional<QLPreviewReply> reply;
        std::exception_ptr error;
        try {
            reply.emplace(providePreview(kept->request));
        } catch (...) {
            error = std::current_exception();
        }
        finish(*kept, std::move(reply), error);
    };
    // Tasks share Qt's pool of threads, as tasks share a pool of threads on the desktop
    // platform: no thread is started per request, and a drawing done in the handler paints
    // on a thread where Qt's raster engine does not hand its fills to further threads.
    if (QThreadPool* pool = QThreadPool::globalInstance()) {
        pool->start(task);
        return;
    }
    // Only while the program ends is there no pool.
    try {
        std::thread(task).detach();
    } catch (...) {
        finish(*kept, std::nullopt, std::current_exception());
    }
}

} // namespace platform
