/*
 * Tests the host that turns a preview provider's reply into a PNG thumbnail: the helpers
 * fittedSize and inputURL, drawThumbnail's scaling and orientation, argument parsing through
 * setArguments, and run's exit codes and handling of input and output files. A provider is either
 * the real PreviewProvider reading encoded OverlayGen documents or a FunctionProvider wrapping a
 * lambda, so a test can script a good reply or any failure. bandReply's red band makes a flipped,
 * shifted or wrongly scaled drawing visible. Results are read back with QImage, with Pillow
 * through runPython, and through a descriptor held open the way a file manager holds one.
 */
#include "TestFiles.h"

#include <overlay/OverlayGen.h>
#include <platform/CoreGraphics/CGContext.h>
#include <platform/Foundation/FileDescriptor.h>
#include <platform/Foundation/PropertyList.h>
#include <platform/QuickLook/QLPreviewProvider.h>
#include <preview/PreviewProvider.h>
#include <preview/ThumbnailHost.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <FunctionProvider.h>
#include <Python.h>
#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <latch>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using preview::ThumbnailError;
using preview::ThumbnailHost;
using testsupport::writeFile;

namespace {

using testsupport::FunctionProvider;

// A reply of 200 × 100 that fills its whole context half-transparent blue and a band of 10 at
// the top (y from 0 to 10 in y-down terms) opaque red.
QLPreviewReply bandReply() {
    // The size 200 × 100 sets the aspect ratio the host fits into its square, giving 2:1
    // thumbnails in the tests below.
    return QLPreviewReply({200, 100}, false, [](CGContext& context, QLPreviewReply&) {
        // The whole area is filled blue first so the red band painted second lies on top of it;
        // with the fills swapped the band would be hidden.
        context.setRGBFillColor(0, 0, 1, 0.5);
        context.fillRect({0, 0, 200, 100});
        context.setRGBFillColor(1, 0, 0, 1);
        context.fillRect({0, 0, 200, 10});
    });
}

} // namespace

// The longer side becomes the square's size and the shorter one is scaled and rounded, with at
// least one pixel: 3000 × 2000 at 256 gives 2000 × 256 / 3000 = 170.67, so 171.
TEST(ThumbnailHost, FitsTheContextSizeIntoTheSquare) {
    struct Case {
        CGSize context;
        int size;
        QSize expected;
    };
    // Small contexts are scaled up as well (100 × 50 to 256 × 128), and extreme ratios keep a side
    // of 1 (1e12 × 1 gives 128 × 1, 1e-300 × 1 gives 1 × 256).
    const Case cases[] = {
        {{3000, 2000}, 256, {256, 171}}, {{2000, 3000}, 256, {171, 256}},
        {{1e6, 1e6}, 256, {256, 256}},   {{100, 50}, 256, {256, 128}},
        {{1e12, 1}, 128, {128, 1}},      {{0.001, 0.002}, 64, {32, 64}},
        {{1e-300, 1}, 256, {1, 256}},
    };
    // The context size is streamed into the failure message so a failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(ThumbnailHost::fittedSize(c.context, c.size), c.expected)
            << c.context.width << " x " << c.context.height;
}

// A side that is zero, negative, NaN or infinite must throw ThumbnailError instead of giving some
// size.
TEST(ThumbnailHost, RefusesContextSizesThatCannotBeDrawn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const CGSize sizes[] = {{0, 100}, {100, 0}, {-3000, 2000}, {nan, 2000}, {3000, inf}};
    for (const CGSize& s : sizes)
        EXPECT_THROW(ThumbnailHost::fittedSize(s, 256), ThumbnailError)
            << s.width << " x " << s.height;
}

// At size 100 the 200 × 100 reply is drawn at scale 0.5, into a 100 × 50 bitmap.
TEST(ThumbnailHost, DrawsTheReplyScaledCentredAndYDown) {
    QLPreviewReply reply = bandReply();
    const auto context = ThumbnailHost::drawThumbnail(reply, 100);
    // Converting to RGBA8888 lets pixelColor be compared as plain 8-bit channels, whatever format
    // the bitmap has.
    const QImage image = context->bitmap()->convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(image.size(), QSize(100, 50));
    // The red band lies at the top, 10 of 100 units scaled to 5 pixels; every other pixel is the
    // blue that fills the whole context, so nothing is left uncovered at the edges.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The band's 10 units at scale 0.5 cover rows 0 to 4; finding it in those rows shows
            // the drawing is not flipped.
            if (y < 5)
                ASSERT_EQ(c, QColor(255, 0, 0, 255)) << x << "," << y;
            else
                ASSERT_TRUE(c.blue() > 250 && c.red() == 0 && std::abs(c.alpha() - 128) <= 1)
                    << x << "," << y << " " << c.name(QColor::HexArgb).toStdString();
        }
}

// Several threads share one provider and draw the same documents at once, so both decoding and
// drawing are exercised concurrently.
TEST(ThumbnailHost, DrawsOverlaysOnSeveralThreadsAtOnceAsEachAlone) {
    // Overlays of different sizes and frame lines, decoded and drawn on several threads at once
    // many times over: each thumbnail comes out as it does drawn alone, with no size or frame
    // line of another overlay in it.
    using overlay::AspectRatio;
    using overlay::GridType;
    using pictor::Color;
    // children starts as an empty vector rather than std::nullopt so the push_back through ->
    // below has a vector to add to.
    AspectRatio nested(3, 2, Color(0, 0, 1, 1), Color::clear(), 30, GridType::pixels(700),
                       GridType::none(), std::vector<AspectRatio>{});
    nested.children->push_back(AspectRatio(1, 1, Color(1, 0, 0, 1), Color(0, 1, 0, 0.25), 20,
                                           GridType::none(), GridType::divisor(3), std::nullopt));
    const AspectRatio wide(16, 9, Color(0, 0.5, 0, 1), Color::clear(), 10, GridType::divisor(4),
                           GridType::pixels(90), std::nullopt);
    // The four documents differ in size, margin, background and frames, so a thumbnail picking up
    // another's state would differ from its reference.
    const overlay::OverlayGen overlays[] = {
        {3000, 2000, 0, Color::clear(), {nested}},
        {2000, 3000, 50, Color(1, 1, 1, 1), {wide, nested}},
        {500, 500, 0, Color(0, 0, 0, 0.5), {wide}},
        {6000, 1000, 20, Color::clear(), {AspectRatio::defaultRatio(), wide}},
    };
    const QString dir = testsupport::temporaryDirectory();
    std::vector<QUrl> files;
    std::vector<QImage> alone;
    preview::PreviewProvider provider;
    // The bitmap is copied so the QImage stays valid after the context that drawThumbnail returned
    // is destroyed; the provider is captured by reference and so shared by every thread.
    const auto thumbnail = [&](const QUrl& url) {
        QLPreviewReply reply = provider.providePreview(QLFilePreviewRequest(url));
        return ThumbnailHost::drawThumbnail(reply, 256)->bitmap()->copy();
    };
    for (const overlay::OverlayGen& overlay : overlays) {
        // The file name is the index the document gets in files, so each path is unique.
        const QString path = dir + QStringLiteral("/%1.vistrel").arg(files.size());
        writeFile(path, PropertyListEncoder().encode(overlay));
        files.push_back(QUrl::fromLocalFile(path));
        // The reference images are drawn one at a time, before any thread starts.
        alone.push_back(thumbnail(files.back()));
    }

    constexpr int threadCount = 8, rounds = 12;
    // The latch holds every thread until all eight have arrived, so their drawing overlaps as much
    // as possible.
    std::latch start(threadCount);
    // Both counters are atomic because every thread increments them.
    std::atomic<int> drawn{0}, differing{0};
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                // Thread t starts at file t % 4 and steps one file per round; in any round the
                // eight threads draw each of the four files twice.
                const std::size_t i = std::size_t(t + round) % files.size();
                if (thumbnail(files[i]) != alone[i])
                    ++differing;
                ++drawn;
            }
        });
    for (std::thread& t : threads)
        t.join();
    // 8 threads × 12 rounds gives 96 draws expected.
    EXPECT_EQ(drawn, threadCount * rounds);
    EXPECT_EQ(differing, 0);
}

// -s takes the next argument as the size; the remaining two arguments are input and output, in
// that order.
TEST(ThumbnailHost, ReadsSizeInputAndOutput) {
    FunctionProvider provider([](const QLFilePreviewRequest&) { return bandReply(); });
    ThumbnailHost host(provider);
    host.setArguments({"-s", "256", "in.vistrel", "out.png"});
    EXPECT_EQ(host.size(), 256);
    EXPECT_EQ(host.input(), "in.vistrel");
    EXPECT_EQ(host.output(), "out.png");
    // The option may come after a positional argument, and a path with a space stays one argument.
    host.setArguments({"a b.vistrel", "-s", "1024", "/tmp/x.png"});
    EXPECT_EQ(host.size(), 1024);
    EXPECT_EQ(host.input(), "a b.vistrel");

    // Refused: missing or extra paths, -s without a value, a size of zero, negative, not a number,
    // 4097, one too large for an int, and an unknown option.
    const QStringList bad[] = {
        {},
        {"in", "out"},
        {"-s", "256", "in"},
        {"-s", "256", "in", "out", "more"},
        {"-s"},
        {"-s", "0", "in", "out"},
        {"-s", "-5", "in", "out"},
        {"-s", "abc", "in", "out"},
        {"-s", "4097", "in", "out"},
        {"-s", "99999999999", "in", "out"},
        {"-x", "-s", "256", "in", "out"},
    };
    for (const QStringList& arguments : bad)
        EXPECT_THROW(host.setArguments(arguments), ThumbnailError)
            << arguments.join(' ').toStdString();
    // run reports a parse failure as the usage exit code instead of letting ThumbnailError escape.
    EXPECT_EQ(host.run(QStringList{"-s", "0", "in", "out"}), ThumbnailHost::usage);
}

TEST(ThumbnailHost, TakesPathsAndFileURIs) {
    EXPECT_EQ(ThumbnailHost::inputURL("/tmp/a b.vistrel"), QUrl::fromLocalFile("/tmp/a b.vistrel"));
    // A relative path is made absolute against the current directory.
    EXPECT_EQ(ThumbnailHost::inputURL("rel/x.vistrel"),
              QUrl::fromLocalFile(QDir::current().absoluteFilePath("rel/x.vistrel")));
    // Percent-escapes are decoded as UTF-8, so %C3%A9 becomes é.
    EXPECT_EQ(ThumbnailHost::inputURL("file:///tmp/a%20b%C3%A9.vistrel"),
              QUrl::fromLocalFile(QString::fromUtf8("/tmp/a bé.vistrel")));
    // localhost as host is the same as no host.
    EXPECT_EQ(ThumbnailHost::inputURL("file://localhost/tmp/x.vistrel"),
              QUrl::fromLocalFile("/tmp/x.vistrel"));
    // A relative path with a colon is still a path.
    EXPECT_EQ(ThumbnailHost::inputURL("a:b.vistrel"),
              QUrl::fromLocalFile(QDir::current().absoluteFilePath("a:b.vistrel")));
    // Other schemes, a file URI naming another host, a bare "file:" and an empty string are all
    // refused.
    for (const char* uri : {"http://example.org/x.vistrel", "smb://server/share/x.vistrel",
                            "file://server/x.vistrel", "file:", ""})
        EXPECT_THROW(ThumbnailHost::inputURL(uri), ThumbnailError) << uri;
}

TEST(ThumbnailHost, WritesThePictureOnlyWhenEverythingWorked) {
    const QString dir = testsupport::temporaryDirectory();
    const QString input = writeFile(dir + "/doc.vistrel", "any");
    const QString output = dir + "/thumb.png";

    FunctionProvider good([](const QLFilePreviewRequest&) { return bandReply(); });
    ThumbnailHost host(good);
    // At 64 the 2:1 reply gives 64 × 32; the band's 10 units become 3.2 rows, so (10, 0) is red
    // and the last row, 31, is blue.
    EXPECT_EQ(host.run({"-s", "64", input, output}), ThumbnailHost::success);
    // Pillow reads the PNG independently of Qt, so format, mode, size and exact pixel values are
    // checked by a second decoder.
    const auto check = testsupport::runPython(
        "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
        "print(im.format, im.mode, im.size, im.getpixel((10, 0)), im.getpixel((10, 31)))",
        {}, {output});
    EXPECT_EQ(check.out.trimmed(), "PNG RGBA (64, 32) (255, 0, 0, 255) (0, 0, 255, 128)")
        << check.err.toStdString();

    // The provider's error, an undrawable reply, a drawing that throws, an output folder that
    // does not exist: no file is written.
    struct Failure {
        // name only labels the failure message.
        const char* name;
        std::function<QLPreviewReply(const QLFilePreviewRequest&)> answer;
        QString output;
    };
    const Failure failures[] = {
        {"provider throws",
         [](const QLFilePreviewRequest&) -> QLPreviewReply { throw std::runtime_error("no"); },
         dir + "/a.png"},
        {"no size",
         [](const QLFilePreviewRequest&) {
             // A zero size is refused like any undrawable size, before the empty drawing function
             // would be called.
             return QLPreviewReply({0, 0}, false, {});
         },
         dir + "/b.png"},
        {"drawing throws",
         [](const QLFilePreviewRequest&) {
             return QLPreviewReply({5, 5}, false, [](CGContext&, QLPreviewReply&) {
                 throw std::runtime_error("drawing failed");
             });
         },
         dir + "/c.png"},
        {"missing folder", [](const QLFilePreviewRequest&) { return bandReply(); },
         dir + "/missing/d.png"},
    };
    // Each failure gets its own provider and host so no state carries over from an earlier case.
    for (const Failure& f : failures) {
        FunctionProvider provider(f.answer);
        ThumbnailHost failing(provider);
        EXPECT_EQ(failing.run({"-s", "64", input, f.output}), ThumbnailHost::failure) << f.name;
        // Not even an empty or partial file may be left at the output path.
        EXPECT_FALSE(QFile::exists(f.output)) << f.name;
    }
}

TEST(ThumbnailHost, WritesIntoTheCallersOutputFileInPlace) {
    // A file manager makes the output file, keeps it open, and reads the picture back through
    // its own descriptor once the thumbnailer has ended.
    const QString dir = testsupport::temporaryDirectory();
    const QString input = writeFile(dir + "/doc.vistrel", "any");
    // The output file exists, empty, before the thumbnailer runs.
    const QString output = writeFile(dir + "/held.png", {});
    // The read-only descriptor stays on the file's inode; it sees the picture only if the host
    // writes into that same file rather than putting a new one in its place.
    const FileDescriptor held(::open(QFile::encodeName(output).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(held);
    FunctionProvider good([](const QLFilePreviewRequest&) { return bandReply(); });
    ThumbnailHost host(good);
    // A larger picture first: the smaller one written after it leaves nothing of it behind.
    for (const auto& [size, expected] : {std::pair{"256", QSize(256, 128)}, {"16", QSize(16, 8)}}) {
        ASSERT_EQ(host.run({"-s", size, input, output}), ThumbnailHost::success) << size;
        // The descriptor is rewound before each read, since the previous read left it at the end.
        ASSERT_EQ(::lseek(held.get(), 0, SEEK_SET), 0);
        const ReadResult read = readAll(held.get());
        ASSERT_EQ(read.error, 0);
        EXPECT_EQ(QImage::fromData(read.bytes, "PNG").size(), expected) << size;
        // The descriptor's bytes matching the size of the file at the path shows both name the
        // same, truncated file.
        EXPECT_EQ(read.bytes.size(), QFileInfo(output).size()) << size;
    }
    // Only the two files are present: no temporary or renamed file is left beside them.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"doc.vistrel", "held.png"}));

    // A caller's file stays when no thumbnail could be made; a pipe or a folder as the output is
    // refused at once, without waiting for a reader.
    FunctionProvider failing(
        [](const QLFilePreviewRequest&) -> QLPreviewReply { throw std::runtime_error("no"); });
    ThumbnailHost failingHost(failing);
    // A failure must leave the caller's file in place, not remove it.
    EXPECT_EQ(failingHost.run({"-s", "64", input, output}), ThumbnailHost::failure);
    EXPECT_TRUE(QFile::exists(output));
    const QString fifo = dir + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for writing could block until a reader appears; run must fail at once, and
    // neither path may be removed.
    for (const QString& path : {fifo, dir}) {
        EXPECT_EQ(host.run({"-s", "64", input, path}), ThumbnailHost::failure)
            << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

TEST(ThumbnailHost, RefusesWhatNoDocumentCanBeBeforeReadingIt) {
    const QString dir = testsupport::temporaryDirectory();
    const QString fifo = dir + "/pipe.vistrel";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = dir + "/large.vistrel";
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is one byte over maximumFileSize, enough to be refused by size alone.
        ASSERT_TRUE(f.resize(ThumbnailHost::maximumFileSize + 1)); // sparse: costs no space
    }
    // A folder with the document's extension must be refused like a file.
    QDir(dir).mkdir("folder.vistrel");
    for (const QString& input : {fifo, large, dir + "/folder.vistrel"}) {
        FunctionProvider provider([](const QLFilePreviewRequest&) { return bandReply(); });
        ThumbnailHost host(provider);
        const QString output = dir + "/out.png";
        EXPECT_EQ(host.run({"-s", "64", input, output}), ThumbnailHost::failure)
            << input.toStdString();
        // requests at zero shows each input is refused before the provider is asked for a preview.
        EXPECT_EQ(provider.requests, 0) << input.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
}
