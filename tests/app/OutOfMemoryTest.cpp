// How the application meets a system out of memory. This program replaces the global operator
// new: while an AllocationLimit lives, every allocation of at least its size fails with
// std::bad_alloc, as it does when the address space runs out. (Qt's own containers allocate
// with malloc and are not affected.) It runs alone, so no other test sees the replacement.
#include "HangTimeout.h"
#include "LogCapture.h"
#include "ModalDialogs.h"

#include <app/ContentView.h>
#include <app/OverlayCanvas.h>
#include <app/ViewModel.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/FileDocument.h>
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/PropertyList.h>

#include <QAbstractButton>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
std::atomic<std::size_t> failingSize{0}; // 0: nothing fails
std::atomic<bool> onlyOtherThreads{false};
const std::thread::id mainThread = std::this_thread::get_id();
} // namespace

void* operator new(std::size_t size) {
    const std::size_t limit = failingSize.load(std::memory_order_relaxed);
    if (limit != 0 && size >= limit &&
        !(onlyOtherThreads.load(std::memory_order_relaxed) &&
          std::this_thread::get_id() == mainThread))
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using overlay::AspectRatio;
using overlay::GridType;
using overlay::OverlayGen;

class AllocationLimit {
public:
    enum class Threads { all, others };
    explicit AllocationLimit(std::size_t size, Threads threads = Threads::all) {
        onlyOtherThreads = threads == Threads::others;
        failingSize = size;
    }
    ~AllocationLimit() { failingSize = 0; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

constexpr std::size_t largeAllocation = 64 * 1024;

std::vector<AspectRatio> manyFrameLines(int n) {
    return std::vector<AspectRatio>(std::size_t(n), AspectRatio::defaultRatio());
}

TEST(OutOfMemory, AnOpenFailsWithAClearError) {
    const OverlayGen document(3000, 2000, 0, pictor::Color::clear(), manyFrameLines(4000));
    const QByteArray bytes = platform::PropertyListEncoder().encode(document);
    const platform::FileDocumentReadConfiguration configuration{
        overlay::utTypeAspectRatio(), platform::FileWrapper::regularFile(bytes)};
    testsupport::LogCapture log;
    try {
        const AllocationLimit limit(largeAllocation);
        vistrels::ViewModel opened(configuration);
        FAIL() << "opened without the memory it needs";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.localizedDescription(), "The document could not be opened.");
        EXPECT_EQ(error.failureReason(), "There is not enough memory to read it.");
    }
    EXPECT_TRUE(log.contains("Failed to open the document: out of memory"));
    // With the memory it needs, the same document opens.
    EXPECT_EQ(vistrels::ViewModel(configuration).overlay().ratios().size(), 4000u);
}

TEST(OutOfMemory, ACommandShowsAnAlertAndLeavesTheOverlayAsItWas) {
    vistrels::ViewModel document;
    document.overlay().setRatios(manyFrameLines(4000));
    vistrels::ContentView content(document);
    testsupport::ModalAnswers answers({testsupport::clickButton("OK")});
    {
        const AllocationLimit limit(largeAllocation);
        content.addButton()->click();
    }
    EXPECT_EQ(answers.seen(), 1);
    ASSERT_EQ(answers.messages().size(), 1);
    EXPECT_TRUE(answers.messages()[0].startsWith("The overlay could not be changed."))
        << answers.messages()[0].toStdString();
    EXPECT_EQ(document.overlay().ratios().size(), 4000u);
}

TEST(OutOfMemory, TheCanvasLogsAndDrawsAgainOnceMemoryIsBack) {
    // Many frame lines: the canvas copies the overlay and draws the copy off the main thread.
    OverlayGen overlay(300, 200, 0, pictor::Color::clear(), manyFrameLines(6000));
    vistrels::OverlayCanvas canvas(overlay);
    canvas.setContentsMargins(0, 0, 0, 0);
    canvas.resize(300, 200);
    testsupport::LogCapture log;
    QSignalSpy rendered(&canvas, &vistrels::OverlayCanvas::overlayRendered);
    {
        // The paint event cannot even copy the overlay.
        const AllocationLimit limit(largeAllocation);
        canvas.grab();
    }
    EXPECT_TRUE(log.contains("Could not draw the canvas: There is not enough memory."));
    EXPECT_FALSE(canvas.isRendering());
    {
        // The copy is made, but the body cannot be built off the main thread.
        const AllocationLimit limit(largeAllocation, AllocationLimit::Threads::others);
        canvas.grab();
        ASSERT_TRUE(rendered.wait(testsupport::hangTimeoutMs));
    }
    EXPECT_TRUE(log.contains("Could not draw the whole overlay: There is not enough memory."));

    // With memory back, the next change is drawn: the 1 × 1 frame line fitted to 200 × 200
    // around the centre, its outline from x 50 to 60.
    overlay.setRatios(manyFrameLines(100));
    const pictor::Color color = overlay.ratios()[0].color;
    canvas.grab();
    ASSERT_TRUE(rendered.wait(testsupport::hangTimeoutMs));
    const QColor pixel = canvas.grab().toImage().pixelColor(55, 100);
    EXPECT_NEAR(pixel.redF(), color.red(), 0.01);
    EXPECT_NEAR(pixel.greenF(), color.green(), 0.01);
    EXPECT_NEAR(pixel.blueF(), color.blue(), 0.01);
}

} // namespace
