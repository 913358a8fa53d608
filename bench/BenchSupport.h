#pragma once

// Helpers the benchmark programs share.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <type_traits>
#include <vector>

namespace bench {

// The middle of the measured values; NaN (for reals) or zero when nothing was measured.
template <class T> T median(std::vector<T> values) {
    if (values.empty()) {
        if constexpr (std::is_floating_point_v<T>)
            return std::numeric_limits<T>::quiet_NaN();
        else
            return T();
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How long `f` takes, in milliseconds of the steady clock.
template <class F> double millisecondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Runs the benchmarks the command line selects (Google Benchmark's own flags), before the
// program prints its summary lines.
inline void runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

} // namespace bench
