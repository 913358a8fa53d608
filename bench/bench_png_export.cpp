// Export of a typical overlay: 3000 × 2000 transparent pixels with one centred 1990 × 1990
// rectangle stroked 10 pixels wide. Ours: the renderer paints the scene into a fresh bitmap
// and encodes PNG. Reference: Qt's QImage::save to PNG with default settings, same pixels.
#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 3000;
constexpr int height = 2000;

struct Figures {
    std::vector<double> ms;
    qsizetype bytes = 0;
    double median() {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
};
Figures ours, qt;

// The drawables of the default overlay: a clear background and one frame line.
std::unique_ptr<cgr::CoreGraphicsRenderer> drawOverlay() {
    using namespace pictor;
    const GroupDrawable scene({Rectangle(Size(width, height, 0), Angle::degrees(0))
                                   .fillColor(Color::clear())
                                   .strokeWidth(0),
                               Rectangle(Vector(1500, 1000, 1), 1990, 1990, Angle::degrees(0))
                                   .fillColor(Color::clear())
                                   .strokeColor(Color(1, 0, 0, 1))
                                   .strokeWidth(10)});
    auto renderer = std::make_unique<cgr::CoreGraphicsRenderer>(width, height);
    renderer->addShape(scene);
    return renderer;
}

void BM_OursRenderAndEncode(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QByteArray png = drawOverlay()->render(cgr::CoreGraphicsRenderer::FileType::png);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(png);
        ours.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        ours.bytes = png.size();
    }
}
BENCHMARK(BM_OursRenderAndEncode)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_QtSavePNG(benchmark::State& state) {
    const QImage image = drawOverlay()->context().makeImage().value();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const auto end = std::chrono::steady_clock::now();
        qt.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        qt.bytes = bytes.size();
    }
}
BENCHMARK(BM_QtSavePNG)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double oursMs = ours.median(), qtMs = qt.median();
    std::printf("ours: render + PNG %.2f ms, %lld bytes (median)\n", oursMs,
                static_cast<long long>(ours.bytes));
    std::printf("qt:   QImage::save PNG %.2f ms, %lld bytes (median)\n", qtMs,
                static_cast<long long>(qt.bytes));
    std::printf("png-export ours_ms=%.2f qt_ms=%.2f ratio=%.3f ours_bytes=%lld qt_bytes=%lld "
                "size_ratio=%.3f\n",
                oursMs, qtMs, qtMs > 0 ? oursMs / qtMs : 0, static_cast<long long>(ours.bytes),
                static_cast<long long>(qt.bytes),
                qt.bytes > 0 ? double(ours.bytes) / double(qt.bytes) : 0);
    return 0;
}
