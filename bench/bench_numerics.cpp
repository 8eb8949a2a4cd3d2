// Scattered-data gridding and contouring at the sizes the plots use. (The gamut volume's
// gridding, of 16,384 samples a gamut, is in bench_gamut3d.cpp.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "colour/hsl.h"
#include "platform/colour_engine/icctrans.h"

#include "platform/graphics/contour/contour.h"
#include "platform/graphics/contour/labels.h"
#include "platform/numerics/fft.h"
#include "platform/numerics/griddata.h"

namespace {

// A smooth field with hills, valleys and saddles.
double field(double x, double y) {
    return std::sin(3 * x) * std::cos(2 * y) + 0.5 * std::sin(5 * x * y) + x * x - 0.3 * y;
}

// The hue-lightness view's 3-D profile lines (plot type 6, view 4): the 65,536 samples of
// the target's hue-lightness zone, placed at the input's h* (sixths of a turn) and L*,
// gridded onto 13 hues x 101 lightnesses. The samples are sRGB's at HSL saturation 1; white
// and black rows repeat one point 256 times, as in the view.
void BM_GriddataHueLightness65k(benchmark::State& state) {
    cw::ColorArray hsl(256, 256, 3);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            hsl(r, c, 0) = c / 255.0;
            hsl(r, c, 1) = 1;
            hsl(r, c, 2) = 1 - r / 255.0;
        }
    const cw::EngineResult lab = cw::icctrans(cw::hsl2rgb(hsl), "-t1 -i *sRGB -o *Lab");
    if (!lab.ok()) return state.SkipWithError(lab.error.c_str());
    std::vector<double> h, L, v;
    for (int i = 0; i < lab.data.pixels(); ++i) {
        const double* p = lab.data.pixel(static_cast<size_t>(i));
        double hue = 0.954929658551372 * std::atan2(p[2], p[1]);
        if (hue < 0) hue += 6;
        h.push_back(hue);
        L.push_back(std::min(p[0], 100.0));
        v.push_back(5 + 3 * field(hue / 3 - 1, p[0] / 50 - 1));  // a smooth difference map
    }
    const std::vector<double> hues = cw::colon(0, 0.5, 6), lightness = cw::colon(100, -1, 0);
    cw::GriddataOptions quiet;
    quiet.warn_duplicates = false;
    for (auto _ : state) {
        cw::Matrix z = cw::griddata_on_grid(h, L, v, hues, lightness, quiet);
        benchmark::DoNotOptimize(z.data.data());
    }
    state.counters["points"] = static_cast<double>(h.size());
}
BENCHMARK(BM_GriddataHueLightness65k)->Unit(benchmark::kMillisecond);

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
