// Scattered-data gridding and contouring at the sizes the plots use.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "platform/graphics/contour/contour.h"
#include "platform/graphics/contour/labels.h"
#include "platform/numerics/fft.h"
#include "platform/numerics/griddata.h"

namespace {

// A smooth field with hills, valleys and saddles.
double field(double x, double y) {
    return std::sin(3 * x) * std::cos(2 * y) + 0.5 * std::sin(5 * x * y) + x * x - 0.3 * y;
}

// About 32,000 scattered samples onto a 73 x 73 grid, triangulation included.
void BM_Griddata32kOnto73x73(benchmark::State& state) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(32000), y(32000), v(32000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = u(rng);
        y[i] = u(rng);
        v[i] = field(x[i], y[i]);
    }
    const std::vector<double> g = cw::linspace(-1, 1, 73);
    for (auto _ : state) {
        cw::Matrix z = cw::griddata_on_grid(x, y, v, g, g);
        benchmark::DoNotOptimize(z.data.data());
    }
}
BENCHMARK(BM_Griddata32kOnto73x73)->Unit(benchmark::kMillisecond);

// Radii of occupied direction bins on a 128 x 128 lattice, gaps filled on the same lattice.
void BM_GriddataLatticeBins128(benchmark::State& state) {
    std::mt19937 rng(9);
    std::bernoulli_distribution occupied(0.8);
    std::vector<double> x, y, v;
    for (int r = 1; r <= 128; ++r)
        for (int c = 1; c <= 128; ++c)
            if (occupied(rng) || r == 1 || r == 128 || c == 1 || c == 128) {
                x.push_back(c);
                y.push_back(r);
                v.push_back(50 + field(c / 64.0 - 1, r / 64.0 - 1));
            }
    const std::vector<double> g = cw::colon(1, 1, 128);
    for (auto _ : state) {
        cw::Matrix z = cw::griddata_on_grid(x, y, v, g, g);
        benchmark::DoNotOptimize(z.data.data());
    }
}
BENCHMARK(BM_GriddataLatticeBins128)->Unit(benchmark::kMillisecond);

cw::Matrix field256() {
    cw::Matrix Z(256, 256, 1);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) Z(i, j) = field(j / 128.0 - 1, i / 128.0 - 1);
    return Z;
}

void BM_Contours256Auto(benchmark::State& state) {
    const cw::Matrix Z = field256();
    size_t pieces = 0;
    for (auto _ : state) {
        cw::ContourLines c = cw::contours(Z);
        pieces = c.pieces.size();
        benchmark::DoNotOptimize(c.matrix.data.data());
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_Contours256Auto)->Unit(benchmark::kMillisecond);

// A curvilinear grid with the fifteen colour-difference levels, then inline labels.
void BM_Contours256CurvilinearLabelled(benchmark::State& state) {
    const cw::Matrix Z0 = field256();
    cw::Matrix X(256, 256, 1), Y(256, 256, 1), Z(256, 256, 1);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            const double r = 5 + 100.0 * i / 255, th = 2 * M_PI * j / 255;
            X(i, j) = r * std::cos(th);
            Y(i, j) = r * std::sin(th);
            Z(i, j) = 50 * (Z0(i, j) + 2);
        }
    const std::vector<double> levels = {1, 2, 4, 7, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    cw::InlineLabelStyle style;
    style.px_per_x = style.px_per_y = 3;
    for (auto _ : state) {
        cw::ContourLines c = cw::contours(X, Y, Z, levels);
        cw::InlineLabels l = cw::place_inline_labels(c.pieces, style);
        benchmark::DoNotOptimize(l.lines.data());
    }
}
BENCHMARK(BM_Contours256CurvilinearLabelled)->Unit(benchmark::kMillisecond);

void BM_FftRoundTrip65536(benchmark::State& state) {
    std::vector<double> x(65536);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.01 * i) + (i % 7);
    for (auto _ : state) {
        auto back = cw::ifft(cw::fft(x));
        benchmark::DoNotOptimize(back.data());
    }
}
BENCHMARK(BM_FftRoundTrip65536)->Unit(benchmark::kMillisecond);

}  // namespace
