// Hostile documents through the application's own open, canvas paint and PNG render, each in a
// process of its own (HostileDocumentProbe) under a memory limit: every one ends in a result or
// a clear error within a bound of processor time; none crashes, aborts, runs away or exhausts
// memory.
#include "HangTimeout.h"

#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/PropertyList.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <Python.h>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>

using overlay::AspectRatio;
using overlay::GridType;
using overlay::OverlayGen;
using pictor::Color;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// A runaway is told by the processor time it takes, which a busy machine does not stretch: the
// heaviest case, 100 000 frame lines, takes about 35 s of it in a sanitized build (and six and
// a half minutes on the clock on a machine six times oversubscribed). The wait on the clock
// only catches a probe that hangs without taking any.
constexpr int processorSecondsAllowed = sanitized ? 600 : 120;
constexpr int hangSeconds = 900;
// Each case is a test of its own, which ctest stops after VISTRELS_TEST_TIMEOUT_SECONDS: the
// probe's bound must come first, with time to spare for making the document.
static_assert(hangSeconds + 120 < VISTRELS_TEST_TIMEOUT_SECONDS);

AspectRatio frameLine(double weight = 10, GridType grid = GridType::none()) {
    return AspectRatio(1.0, 1.0, Color(1, 0, 0, 1), Color::clear(), weight, grid, grid,
                       std::nullopt);
}

QByteArray document(pictor::Size size, std::vector<AspectRatio> ratios) {
    return platform::PropertyListEncoder().encode(
        OverlayGen(size, Color(0, 0, 1, 1), std::move(ratios)));
}

// Frame lines nested `depth` deep, as XML: deeper than any decoder takes.
QByteArray nestedDocument(int depth) {
    const QByteArray line =
        R"(<dict><key>id</key><string>8A0C8F5E-2D55-4C35-9D1E-7C1B8A3E6F10</string>
<key>width</key><real>1</real><key>height</key><real>1</real><key>weight</key><real>10</real>
<key>color</key><dict><key>red</key><real>1</real><key>green</key><real>0</real>
<key>blue</key><real>0</real><key>alpha</key><real>1</real></dict><key>children</key><array>)";
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>size</key><dict><key>width</key><real>300</real>
<key>height</key><real>200</real><key>margin</key><real>0</real></dict><key>ratios</key><array>)";
    for (int i = 0; i < depth; ++i)
        xml += line;
    for (int i = 0; i < depth; ++i)
        xml += "</array></dict>";
    xml += "</array></dict></plist>\n";
    return xml;
}

// 100 000 frame lines, each its own (no two share an id), written by Python's plistlib.
QByteArray manyFrameLines() {
    const auto python = testsupport::runPython(QStringLiteral(R"PY(
import plistlib, sys, uuid
def line():
    return {'id': str(uuid.uuid4()).upper(), 'width': 1.0, 'height': 1.0, 'weight': 10.0,
            'color': {'red': 1.0, 'green': 0.0, 'blue': 0.0, 'alpha': 1.0}}
document = {'size': {'width': 3000.0, 'height': 2000.0, 'margin': 0.0},
            'ratios': [line() for _ in range(100000)]}
sys.stdout.buffer.write(plistlib.dumps(document, fmt=plistlib.FMT_BINARY))
)PY"));
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
    return python.out;
}

enum class Outcome { succeeds, fails, either };

// One document and what it is to come to. Its bytes are made only when its test runs: listing the
// tests stays quick.
struct Case {
    const char* name; // the test's name
    std::function<QByteArray()> bytes;
    Outcome open;
    Outcome render;
};

// In gtest's messages, a case is its name.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

GridType everyPixel() {
    return GridType::pixels(1);
}

// A frame line of every pixel's grid, with this weight, on a 100 × 100 document.
Case weighted(const char* name, double weight) {
    return {name,
            [weight] {
                return document({100, 100, 0}, {frameLine(weight, everyPixel())});
            },
            Outcome::succeeds, Outcome::succeeds};
}

std::vector<Case> cases() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return {
        {"size_1e12",
         [] {
             return document({1e12, 1e12, 0}, {frameLine(10, everyPixel())});
         },
         Outcome::succeeds, Outcome::fails},
        {"size_NaN",
         [=] {
             return document({nan, nan, 0}, {frameLine(10, everyPixel())});
         },
         Outcome::succeeds, Outcome::fails},
        {"size_infinite",
         [=] {
             return document({inf, 200, 0}, {frameLine(10, everyPixel())});
         },
         Outcome::succeeds, Outcome::fails},
        {"size_minus_1",
         [] {
             return document({-1, -1, 0}, {frameLine()});
         },
         Outcome::succeeds, Outcome::fails},
        {"size_0",
         [] {
             return document({0, 0, 0}, {frameLine()});
         },
         Outcome::succeeds, Outcome::fails},
        {"margin_beyond_the_size",
         [] {
             return document({300, 200, 1e6}, {frameLine(10, everyPixel())});
         },
         Outcome::succeeds, Outcome::succeeds},
        {"nested_past_the_decoders_limit", [] { return nestedDocument(400); }, Outcome::fails,
         Outcome::either},
        {"frame_lines_1e5", manyFrameLines, Outcome::succeeds, Outcome::succeeds},
        weighted("weight_1e9", 1e9),
        weighted("weight_minus_1e9", -1e9),
        weighted("weight_1e12", 1e12),
        weighted("weight_minus_1e12", -1e12),
    };
}

bool matches(Outcome expected, bool succeeded) {
    return expected == Outcome::either || (expected == Outcome::succeeds) == succeeded;
}

// Each document is a test of its own, so that each has the whole of ctest's bound.
class HostileDocuments : public ::testing::TestWithParam<Case> {};

TEST_P(HostileDocuments, EndsInAResultOrAClearErrorWithinABound) {
    const Case& c = GetParam();
    const QString path = QDir(testsupport::temporaryDirectory()).filePath("case.vistrel");
    SCOPED_TRACE(path.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes());
    file.close();

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The sanitizer's own limits stand in for the address-space limit it cannot live with.
    QStringList asan = environment.value(QStringLiteral("ASAN_OPTIONS"))
                           .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    asan << QStringLiteral("hard_rss_limit_mb=3072")
         << QStringLiteral("max_allocation_size_mb=2048");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan.join(QLatin1Char(':')));
    environment.insert(QStringLiteral("VISTRELS_PROBE_MEMORY_MB"), QStringLiteral("3072"));
    environment.insert(QStringLiteral("VISTRELS_PROBE_CPU_SECONDS"),
                       QString::number(processorSecondsAllowed));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(VISTRELS_HOSTILE_PROBE), {path});
    ASSERT_TRUE(probe.waitForStarted(testsupport::hangTimeoutMs));
    const bool finished = probe.waitForFinished(hangSeconds * 1000);
    if (!finished) {
        probe.kill();
        probe.waitForFinished();
    }
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    ASSERT_TRUE(finished) << "hangs: no result within " << hangSeconds << " s\n"
                          << out.toStdString();
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit)
        << (probe.exitCode() == SIGXCPU
                ? "runs away: more than " + std::to_string(processorSecondsAllowed) +
                      " s of processor time\n"
                : std::string())
        << out.toStdString() << err.right(4000).toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << out.toStdString() << err.right(4000).toStdString();

    QStringList lines; // the probe's own lines, among what the application prints
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("probe: ")))
            lines << line.mid(7);
    ASSERT_FALSE(lines.isEmpty());
    const bool opened = lines[0] == QStringLiteral("opened");
    EXPECT_TRUE(matches(c.open, opened)) << lines[0].toStdString();
    if (!opened) {
        // A clear error: the application's own texts, not a bare exception name.
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("open failed: "))) << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains(QStringLiteral("std::")));
        return;
    }
    ASSERT_EQ(lines.size(), 3) << out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("painted"));
    const bool rendered = lines[2].startsWith(QStringLiteral("rendered "));
    EXPECT_TRUE(matches(c.render, rendered)) << lines[2].toStdString();
    if (!rendered) {
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("render failed: ")))
            << lines[2].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, HostileDocuments, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
