/*
 * Checks QLPreviewProvider through testsupport::FunctionProvider, which answers each request with
 * the function it was given. The request helper sends one request, and the completion handler
 * records the reply or exception, the thread it ran on and how often it ran, then fulfils a
 * promise the helper waits on. The tests check that the handler runs once on another thread, that
 * a thrown exception reaches it with its own type, and that two requests are served at the same
 * time.
 */
#include "HangTimeout.h"

#include <platform/QuickLook/QLPreviewProvider.h>

#include <gtest/gtest.h>

#include <FunctionProvider.h>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace platform;

namespace {

// A type of the test's own, so rethrowing can show that the error kept its exact type.
struct NotAnOverlay : std::exception {
    explicit NotAnOverlay(int code) : code(code) {}
    int code;
};
using testsupport::FunctionProvider;

// Filled in by the handler on the provider's thread. It is read only after the future is ready,
// which makes those writes visible to the test thread.
struct Outcome {
    std::optional<QLPreviewReply> reply;
    std::exception_ptr error;
    std::thread::id thread;
    // Counts every call, so a second call of the handler shows up even though only the first one
    // fulfils the promise.
    int calls = 0;
};

// Sends one request and waits for its handler (a long wait only guards against a hang).
std::shared_ptr<const Outcome> request(QLPreviewProvider& provider, const QUrl& url) {
    // Shared with the handler, so the outcome and promise stay alive even if the handler runs
    // after this function has returned.
    auto outcome = std::make_shared<Outcome>();
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    provider.providePreviewForFileRequest(
        QLFilePreviewRequest(url),
        [outcome, done](std::optional<QLPreviewReply> reply, std::exception_ptr error) {
            outcome->reply = std::move(reply);
            outcome->error = std::move(error);
            outcome->thread = std::this_thread::get_id();
            // Only the first call sets the promise, since setting it a second time would throw
            // std::future_error.
            if (++outcome->calls == 1)
                done->set_value();
        });
    // On a timeout the failure is recorded, but the partial outcome is still returned to the
    // caller.
    EXPECT_EQ(finished.wait_for(std::chrono::milliseconds(testsupport::hangTimeoutMs)),
              std::future_status::ready);
    return outcome;
}

} // namespace

TEST(QLPreviewProvider, TheHandlerGetsTheReplyOnceFromATaskOfItsOwn) {
    QUrl seen;
    const QUrl url = QUrl::fromLocalFile("/tmp/a b.vistrel");
    std::shared_ptr<const Outcome> result;
    {
        FunctionProvider provider([&](const QLFilePreviewRequest& r) {
            seen = r.fileURL();
            return QLPreviewReply({30, 20}, false, nullptr);
        });
        result = request(provider, url);
    } // the provider waits for its tasks: the handler's calls are all counted
    const Outcome& outcome = *result;
    EXPECT_EQ(seen, url);
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(outcome.reply->contextSize(), (CGSize{30, 20}));
    EXPECT_FALSE(outcome.reply->isBitmap());
    EXPECT_FALSE(outcome.error);
    // The handler ran on a thread other than the test's.
    EXPECT_NE(outcome.thread, std::this_thread::get_id());
    EXPECT_EQ(outcome.calls, 1);
}

TEST(QLPreviewProvider, TheThrownErrorReachesTheHandlerUnchanged) {
    FunctionProvider provider(
        [](const QLFilePreviewRequest&) -> QLPreviewReply { throw NotAnOverlay(42); });
    const Outcome outcome = *request(provider, QUrl::fromLocalFile("/tmp/x"));
    EXPECT_FALSE(outcome.reply);
    ASSERT_TRUE(outcome.error);
    try {
        std::rethrow_exception(outcome.error);
    } catch (const NotAnOverlay& e) {
        EXPECT_EQ(e.code, 42);
    } catch (...) {
        ADD_FAILURE() << "the error changed type";
    }
}

TEST(QLPreviewProvider, RequestsRunAtTheSameTime) {
    // The first request waits until the second has started: served one after the other, the
    // first would never end.
    std::promise<void> secondStarted;
    std::shared_future<void> started = secondStarted.get_future().share();
    std::atomic<int> count{0};
    FunctionProvider provider([&](const QLFilePreviewRequest&) {
        // count++ gives the value before the increment, so only the first call takes the waiting
        // branch.
        if (count++ == 0) {
            if (started.wait_for(std::chrono::milliseconds(testsupport::hangTimeoutMs)) !=
                std::future_status::ready)
                throw NotAnOverlay(1);
        } else {
            secondStarted.set_value();
        }
        return QLPreviewReply({1, 1}, false, nullptr);
    });
    // The first request blocks in request(), so it is sent from another thread through std::async.
    auto first = std::async(std::launch::async,
                            [&] { return *request(provider, QUrl::fromLocalFile("/tmp/1")); });
    // Waits until the first handler has begun, so the second request really arrives while the
    // first one is still running.
    while (count == 0)
        std::this_thread::yield();
    const Outcome second = *request(provider, QUrl::fromLocalFile("/tmp/2"));
    const Outcome one = first.get();
    EXPECT_TRUE(one.reply);
    EXPECT_FALSE(one.error);
    EXPECT_TRUE(second.reply);
}
