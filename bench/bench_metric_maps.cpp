// The colour-difference and colour-quantity maps of the Delta list, every entry, on one thread:
// on the 256 x 256 lightness band of the target (plot types 5 and 6), goal under 15 ms, and on
// a 1024 x 1536 image (plot types 11 and 12), goal under 250 ms. Both pairs of L*a*b* images
// are the colours of sRGB data printed through a CMYK profile, as the left flow gives them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "colour/hsl.h"
#include "colour/icctrancatch.h"
#include "plot/metric_maps.h"

namespace {

const std::string kIcc = "/usr/share/color/icc/";
const std::string kSrgb = kIcc + "sRGB.icc", kCmyk = kIcc + "ghostscript/default_cmyk.icc";

struct LabPair {
    cw::ColorArray samplab, reflab;
};

// The device values through the left flow sRGB -> CMYK (relative colorimetric); the reference
// read through sRGB, the sample through the CMYK profile.
LabPair through_cmyk(const cw::ColorArray& rgb) {
    const cw::ColorArray cmyk = cw::icctrancatch(rgb, "-t1 -i " + kSrgb + " -o " + kCmyk);
    return {cw::icctrancatch(cmyk, "-t1 -i " + kCmyk + " -o  *Lab "),
            cw::icctrancatch(rgb, "-t1 -i " + kSrgb + " -o  *Lab ")};
}

// Hue across, saturation falling down the rows, at L = 0.5: the target's lightness band.
const LabPair& band() {
    static const LabPair pair = [] {
        cw::ColorArray hsl(256, 256, 3);
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c) {
                hsl(r, c, 0) = c / 255.0;
                hsl(r, c, 1) = 1 - r / 255.0;
                hsl(r, c, 2) = 0.5;
            }
        return through_cmyk(cw::hsl2rgb(hsl));
    }();
    return pair;
}

// A photograph-sized picture with every hue, saturation and lightness in it.
const LabPair& picture() {
    static const LabPair pair = [] {
        constexpr int rows = 1024, cols = 1536;
        cw::ColorArray hsl(rows, cols, 3);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                hsl(r, c, 0) = std::fmod(c / 511.0 + 0.3 * std::sin(r / 90.0), 1.0 + 1e-12);
                if (hsl(r, c, 0) < 0) hsl(r, c, 0) += 1;
                hsl(r, c, 1) = 0.5 + 0.5 * std::cos(r / 70.0 + c / 300.0);
                hsl(r, c, 2) = 0.05 + 0.9 * r / (rows - 1);
            }
        return through_cmyk(cw::hsl2rgb(hsl));
    }();
    return pair;
}

void run(benchmark::State& state, const LabPair& lab, int pltype) {
    const int difplt = static_cast<int>(state.range(0));
    for (auto _ : state) {
        cw::MetricMap m = cw::finderr(lab.samplab, lab.reflab, difplt, pltype);
        benchmark::DoNotOptimize(m.temp.data.data());
    }
    state.SetLabel(cw::finderr_title(difplt));
    state.SetItemsProcessed(state.iterations() * lab.samplab.pixels());
}

void BM_FinderrTargetBand(benchmark::State& state) { run(state, band(), 5); }
BENCHMARK(BM_FinderrTargetBand)->DenseRange(1, 16)->Unit(benchmark::kMillisecond);

void BM_FinderrImage(benchmark::State& state) { run(state, picture(), 11); }
BENCHMARK(BM_FinderrImage)->DenseRange(1, 16)->Unit(benchmark::kMillisecond);

}  // namespace
