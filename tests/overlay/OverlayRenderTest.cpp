#include "FrameLines.h"

#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <overlay/LayoutSlots.h>
#include <overlay/OverlayGen.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <Python.h>
#include <random>

using namespace overlay;
using pictor::Color;
using pictor::Size;
using RenderError = cgr::CoreGraphicsRenderer::RenderError;

namespace {

const Color red(1, 0, 0, 1);
const Color green(0, 1, 0, 1);
const Color blue(0, 0, 1, 1);
const QJsonArray transparent{0, 0, 0, 0};
const QJsonArray redPixel{255, 0, 0, 255};
const QJsonArray greenPixel{0, 255, 0, 255};
const QJsonArray bluePixel{0, 0, 255, 255};

AspectRatio frame(double w, double h, Color color, double weight = 10) {
    return testsupport::plainFrameLine(w, h, weight, color);
}

// Checks a PNG with Pillow. Each check is one of
//   ["size", w, h]                       picture size and RGBA mode
//   ["bbox", x0, y0, x1, y1]             bounding box of the non-transparent pixels
//   ["fill", x0, y0, x1, y1, [r,g,b,a]]  every pixel of the box has that value
//   ["runs", x, [[y0, y1], ...]]         the non-transparent runs of column x, ends inclusive
const char* const pillowChecks = R"PY(
import io, json, sys
from PIL import Image
im = Image.open(io.BytesIO(sys.stdin.buffer.read()))
im.load()
failures = []
for check in json.loads(sys.argv[1]):
    kind = check[0]
    if kind == 'size':
        got = [im.width, im.height, im.mode, im.format]
        if got != [check[1], check[2], 'RGBA', 'PNG']:
            failures.append(f'size: {got}')
    elif kind == 'bbox':
        got = list(im.getchannel('A').getbbox() or [])
        if got != check[1:5]:
            failures.append(f'bbox: {got} != {check[1:5]}')
    elif kind == 'fill':
        x0, y0, x1, y1, want = check[1:6]
        colors = im.crop((x0, y0, x1, y1)).getcolors(maxcolors=1 << 24)
        if colors is None or [list(c) for _, c in colors] != [want]:
            failures.append(f'fill {check[1:5]}: {sorted(colors or [], reverse=True)[:4]}')
    elif kind == 'runs':
        x, want = check[1], check[2]
        runs, start = [], None
        for y in range(im.height):
            on = im.getpixel((x, y))[3] != 0
            if on and start is None:
                start = y
            if not on and start is not None:
                runs.append([start, y - 1]); start = None
        if start is not None:
            runs.append([start, im.height - 1])
        if runs != want:
            failures.append(f'runs at x={x}: {runs}')
print('\n'.join(failures))
sys.exit(1 if failures else 0)
)PY";

void checkWithPillow(const QByteArray& png, std::initializer_list<QJsonArray> list) {
    QJsonArray checks;
    for (const QJsonArray& check : list)
        checks.append(check);
    const auto python = testsupport::runPython(
        QString::fromUtf8(pillowChecks), png,
        {QString::fromUtf8(QJsonDocument(checks).toJson(QJsonDocument::Compact))});
    EXPECT_EQ(python.exitCode, 0) << python.out.toStdString() << python.err.toStdString();
}

TEST(OverlayRender, DefaultOverlayIsAFrameOfTenPixels) {
    const OverlayGen o(3000, 2000, 0, Color::clear(), {frame(1, 1, red)});
    checkWithPillow(o.render(),
                    {QJsonArray{"size", 3000, 2000}, QJsonArray{"bbox", 500, 0, 2500, 2000},
                     QJsonArray{"fill", 500, 0, 510, 2000, redPixel},
                     QJsonArray{"fill", 2490, 0, 2500, 2000, redPixel},
                     QJsonArray{"fill", 500, 0, 2500, 10, redPixel},
                     QJsonArray{"fill", 500, 1990, 2500, 2000, redPixel},
                     QJsonArray{"fill", 510, 10, 2490, 1990, transparent},
                     QJsonArray{"fill", 0, 0, 500, 2000, transparent},
                     QJsonArray{"fill", 2500, 0, 3000, 2000, transparent}});
}

TEST(OverlayRender, NestedFrameInsideAMargin) {
    AspectRatio outer = frame(16, 9, red);
    outer.children = std::vector<AspectRatio>{frame(4, 3, green)};
    const OverlayGen o(3000, 2000, 100, Color::clear(), {outer});
    // Outer: fitted 2800 × 1575, outline from x 100 to 2900 and y 212.5 to 1787.5.
    // Nested: fitted 2100 × 1575 on the same centre, outline from x 450 to 2550.
    checkWithPillow(o.render(), {QJsonArray{"bbox", 100, 212, 2900, 1788},
                                 QJsonArray{"fill", 100, 213, 110, 1787, redPixel},
                                 QJsonArray{"fill", 2890, 213, 2900, 1787, redPixel},
                                 QJsonArray{"fill", 110, 223, 450, 1777, transparent},
                                 QJsonArray{"fill", 450, 223, 460, 1777, greenPixel},
                                 QJsonArray{"fill", 2540, 223, 2550, 1777, greenPixel},
                                 QJsonArray{"fill", 460, 223, 2540, 1777, transparent},
                                 QJsonArray{"fill", 0, 0, 3000, 212, transparent},
                                 QJsonArray{"fill", 0, 1788, 3000, 2000, transparent}});
}

TEST(OverlayRender, EraseClearsTheBackgroundAndTheParentsGrid) {
    // A 90 × 90 rectangle from (55, 5), stroked 10 wide, over a red 200 × 100 background.
    AspectRatio erasing = frame(1, 1, blue);
    checkWithPillow(OverlayGen(200, 100, 0, red, {erasing}).render(),
                    {QJsonArray{"fill", 0, 0, 50, 100, redPixel},
                     QJsonArray{"fill", 50, 0, 60, 100, bluePixel},
                     QJsonArray{"fill", 60, 10, 140, 90, transparent}});
    AspectRatio keeping = erasing;
    keeping.clearParent = false;
    checkWithPillow(OverlayGen(200, 100, 0, red, {keeping}).render(),
                    {QJsonArray{"fill", 60, 10, 140, 90, redPixel}});

    // A parent filled green with blue lines every 10 pixels (rectangle 118 × 118 from 41, 41),
    // and a nested portrait frame (58 × 118 from 71, 41) that clears them inside itself.
    AspectRatio parent = frame(1, 1, blue, 2);
    parent.fillColor = green;
    parent.rowType = GridType::pixels(10);
    parent.columnType = GridType::pixels(10);
    parent.children = std::vector<AspectRatio>{frame(1, 2, red, 2)};
    checkWithPillow(OverlayGen(200, 200, 40, Color::clear(), {parent}).render(),
                    {QJsonArray{"fill", 42, 42, 50, 50, greenPixel},
                     QJsonArray{"fill", 50, 63, 52, 70, bluePixel},
                     QJsonArray{"fill", 70, 63, 72, 70, redPixel},
                     QJsonArray{"fill", 72, 42, 128, 158, transparent},
                     QJsonArray{"fill", 130, 63, 132, 70, bluePixel}});
}

TEST(OverlayRender, PixelRowsEveryHundredPixels) {
    AspectRatio ratio = frame(1, 1, red);
    ratio.rowType = GridType::pixels(100);
    const OverlayGen o(3000, 2000, 0, Color::clear(), {ratio});
    QJsonArray runs; // not runs{QJsonArray{…}}: compilers differ on whether that copies
    runs.append(QJsonArray{0, 9});
    for (int y = 105; y <= 1905; y += 100)
        runs.append(QJsonArray{y - 5, y + 4});
    runs.append(QJsonArray{1990, 1999});
    checkWithPillow(o.render(),
                    {QJsonArray{"runs", 1500, runs}, QJsonArray{"runs", 100, QJsonArray()}});
}

TEST(OverlayRender, GridsDenserThanThePixelsCoverTheFrame) {
    // A billion parts each way: far more lines than pixels, drawn in bounded time and memory,
    // and together they cover the whole inside.
    AspectRatio ratio = frame(1, 1, blue, 1);
    ratio.rowType = GridType::divisor(1000000000);
    ratio.columnType = GridType::divisor(1000000000);
    const OverlayGen o(300, 200, 0, Color::clear(), {ratio});
    checkWithPillow(o.render(), {QJsonArray{"bbox", 50, 0, 250, 200},
                                 QJsonArray{"fill", 51, 1, 249, 199, bluePixel}});
}

TEST(OverlayRender, HostileWeightsPaintWhatTheNumbersSay) {
    // A 1 × 1 frame line over blue with a line every pixel both ways: a weight far below zero
    // makes its erased rectangle cover everything and strokes nothing; one far above zero
    // strokes everything. Each paints in work bounded by the picture's pixels.
    const struct {
        double weight;
        QRgb everywhere;
    } cases[] = {{-1e7, 0}, {-1e9, 0}, {-1e12, 0}, {1e9, 0xffff0000}, {1e12, 0xffff0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        AspectRatio ratio = frame(1, 1, red, c.weight);
        ratio.rowType = GridType::pixels(1);
        ratio.columnType = GridType::pixels(1);
        const OverlayGen o(100, 100, 0, blue, {ratio});
        const cgr::CoreGraphicsRenderer renderer(o);
        const QImage& image = *renderer.context().bitmap();
        int others = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                others += image.pixel(x, y) != c.everywhere;
        EXPECT_EQ(others, 0);
    }
}

TEST(OverlayRender, OverlappingGridLinesPaintAsOneBand) {
    // Lines every pixel, ten wide, in an opaque colour: the whole inside is painted, exactly
    // as the overlapping lines would paint it.
    AspectRatio ratio = frame(1, 1, red, 10);
    ratio.rowType = GridType::pixels(1);
    const OverlayGen o(300, 200, 0, Color::clear(), {ratio});
    checkWithPillow(o.render(), {QJsonArray{"bbox", 50, 0, 250, 200},
                                 QJsonArray{"fill", 50, 0, 250, 200, redPixel}});
}

TEST(OverlayRender, SizesWithoutAPictureFail) {
    const OverlayGen reference(640, 480, 0, Color::clear(), {frame(1, 1, red)});
    reference.body();
    try {
        OverlayGen(Size(0.5, 100.0, 0.0), Color::clear(), {frame(1, 1, red)}).render();
        ADD_FAILURE() << "rendered";
    } catch (const RenderError& e) {
        EXPECT_EQ(e, RenderError::dimensionIsZero(0, 100));
    }
    // Failing before the body is built leaves the layout as it was.
    EXPECT_EQ(layout::canvasSize(), Size(640.0, 480.0, 0.0));

    EXPECT_THROW(OverlayGen(3e9, 10, 0, Color::clear(), {frame(1, 1, red)}).render(),
                 RenderError); // beyond PNG's side
}

} // namespace

namespace {

// A random overlay: up to three frame lines, some holding nested ones, with fractional
// weights, translucent colours, pixel and divisor grids and erasing fills.
OverlayGen randomOverlay(std::mt19937& random) {
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto number = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto color = [&] {
        return Color(uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0, 1));
    };
    const auto grid = [&] {
        switch (number(0, 2)) {
        case 0:
            return GridType::none();
        case 1:
            return GridType::pixels(number(2, 40));
        default:
            return GridType::divisor(number(2, 9));
        }
    };
    const std::function<AspectRatio(int)> ratio = [&](int depth) {
        std::optional<std::vector<AspectRatio>> children;
        if (depth < 2 && number(0, 1) == 1)
            for (int i = number(1, 2); i > 0; --i)
                children.emplace().push_back(ratio(depth + 1));
        AspectRatio line(uniform(0.2, 5), uniform(0.2, 5), color(), color(), uniform(0.3, 12),
                         grid(), grid(), std::move(children));
        line.clearParent = number(0, 1) == 1;
        return line;
    };
    std::vector<AspectRatio> ratios;
    for (int i = number(1, 3); i > 0; --i)
        ratios.push_back(ratio(0));
    return OverlayGen(Size(uniform(40, 300), uniform(40, 300), uniform(0, 20)), color(),
                      std::move(ratios));
}

} // namespace

TEST(OverlayRender, PaintingInBandsEncodesTheBytesOfTheWholeBitmap) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 40; ++i) {
        const OverlayGen overlay = randomOverlay(random);
        SCOPED_TRACE(i);
        cgr::CoreGraphicsRenderer whole(overlay);
        (void)whole.context();
        const QByteArray expected = whole.render(cgr::CoreGraphicsRenderer::FileType::png);
        EXPECT_TRUE(overlay.render() == expected);
        for (int rows : {1, 5, 16}) {
            cgr::CoreGraphicsRenderer banded(overlay);
            banded.setBandRows(rows);
            EXPECT_TRUE(banded.render(cgr::CoreGraphicsRenderer::FileType::png) == expected)
                << rows << " rows a band";
        }
    }
}
