// Raw sample files: the smoothing and the lag profile of the periodicity diagnostic (one
// transform pair of 65536 values per run), and the read of the largest fixed sensor dump.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image_input/periodicity.h"
#include "image_input/raw_samples.h"
#include "image_input/signal_peaks.h"
#include "tests/support/fixtures.h"

namespace {

std::vector<double> rows_of(size_t period, size_t n) {
    std::vector<double> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = double((i % period) * 7919 % 4096);
    return s;
}

void BM_Smooths32768(benchmark::State& state) {
    const std::vector<double> s = rows_of(640, 32768);
    for (auto _ : state) benchmark::DoNotOptimize(cw::smooths(s, 7).data());
}
BENCHMARK(BM_Smooths32768)->Unit(benchmark::kMicrosecond);

void BM_Periodicity(benchmark::State& state) {
    const std::vector<double> s = rows_of(640, 100000);
    for (auto _ : state) benchmark::DoNotOptimize(cw::periodicity(s));
}
BENCHMARK(BM_Periodicity)->Unit(benchmark::kMillisecond);

void BM_ReadRrwDump(benchmark::State& state) {
    cw::test::TempDir dir;
    const std::string path = (dir / "frame.rrw").string();
    cw::test::write_file(path, std::string(size_t(4896) * 2580 * 4, '\x01'));
    for (auto _ : state) benchmark::DoNotOptimize(cw::read_sensor_dump(path, "rrw").u16.data.data());
    state.SetBytesProcessed(state.iterations() * int64_t(4896) * 2580 * 4);
}
BENCHMARK(BM_ReadRrwDump)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
