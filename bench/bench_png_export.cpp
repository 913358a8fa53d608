// Export of a typical overlay: 3000 × 2000 transparent pixels with one centred 1990 × 1990
// rectangle stroked 10 pixels wide. Ours: draw into a fresh bitmap and encode PNG. Reference:
// Qt's QImage::save to PNG with default settings, on the same pixels.
#include "CGContext.h"
#include "PNGEncoder.h"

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

std::unique_ptr<platform::CGContext> drawOverlay() {
    auto context = platform::CGContext::makeBitmap(width, height);
    context->concatCTM({1, 0, 0, -1, 0, height});
    context->saveGState();
    context->setRGBStrokeColor(1, 0, 0, 1);
    context->setLineWidth(10);
    context->setRGBFillColor(0, 0, 0, 0);
    context->fillRect({505, 5, 1990, 1990});
    context->strokeRect({505, 5, 1990, 1990});
    context->restoreGState();
    return context;
}

void BM_OursRenderAndEncode(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto context = drawOverlay();
        auto png = platform::encodePNG(*context->bitmap());
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(png);
        ours.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        ours.bytes = png ? png->size() : 0;
    }
}
BENCHMARK(BM_OursRenderAndEncode)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_QtSavePNG(benchmark::State& state) {
    const QImage image = drawOverlay()->makeImage().value();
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
