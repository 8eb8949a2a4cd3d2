// Benchmark entry: a Qt application on the offscreen platform, then every registered benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/core/memory.h"
#include "platform/core/vector_state.h"

int main(int argc, char** argv) {
    cw::tune_allocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cw::clear_vector_state();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
