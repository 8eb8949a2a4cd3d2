// Benchmark entry: a Qt application on the offscreen platform, then every registered benchmark
// (or, in a process started for a cold figure, that one measurement: bench/cold_run.h).
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/cold_run.h"
#include "platform/core/memory.h"
#include "platform/core/vector_state.h"

int main(int argc, char** argv) {
    // (CW_BENCH_DEFAULT_MALLOC: the C library's own thresholds, to measure what the tuning pays)
    if (qEnvironmentVariableIsEmpty("CW_BENCH_DEFAULT_MALLOC")) cw::tune_allocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cw::clear_vector_state();
    if (const std::optional<int> status = cw::bench::run_cold_request()) return *status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
