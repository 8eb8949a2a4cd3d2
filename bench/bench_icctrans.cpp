// The colour engine's adapter against LittleCMS called directly, on the synthetic target's
// size (256 x 1088 RGB): the adapter should add under 10 %, and a repeated option text must
// not build its transform again.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <chrono>

#include "platform/colour_engine/icctrans.h"
#include "platform/core/vector_state.h"

namespace {

const char* kIn = "/usr/share/color/icc/sRGB.icc";
const char* kOut = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
const std::string kOptions = std::string("-t1 -i ") + kIn + " -o " + kOut;

cw::ColorArray target() {
    cw::ColorArray img(256, 1088, 3);
    for (int r = 0; r < img.rows; ++r)
        for (int c = 0; c < img.cols; ++c) {
            img(r, c, 0) = (c % 256) / 255.0;
            img(r, c, 1) = r / 255.0;
            img(r, c, 2) = ((c * 7 + r * 3) % 256) / 255.0;
        }
    return img;
}

struct Direct {
    cmsHPROFILE in = cmsOpenProfileFromFile(kIn, "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(kOut, "r");
    cmsHTRANSFORM xf = cmsCreateTransform(in, TYPE_RGB_DBL, out, TYPE_RGB_DBL,
                                          INTENT_RELATIVE_COLORIMETRIC, 0);
    ~Direct() {
        cmsDeleteTransform(xf);
        cmsCloseProfile(in);
        cmsCloseProfile(out);
    }
    void run(const cw::ColorArray& img, cw::ColorArray& res) const {
        cw::clear_vector_state();  // as the adapter does, or the comparison is skewed
        cmsDoTransform(xf, img.data.data(), res.data.data(),
                       static_cast<cmsUInt32Number>(img.pixels()));
    }
};

void BM_IcctransImage(benchmark::State& state) {
    cw::ColorArray img = target();
    cw::icctrans(img, kOptions);  // builds the transform once
    long built = cw::engine_cache_stats().transforms_built;
    for (auto _ : state) {
        cw::EngineResult r = cw::icctrans(img, kOptions);
        benchmark::DoNotOptimize(r.data.data.data());
    }
    state.counters["rebuilds"] =
        static_cast<double>(cw::engine_cache_stats().transforms_built - built);
}
BENCHMARK(BM_IcctransImage)->Unit(benchmark::kMillisecond);

void BM_DirectLittleCMS(benchmark::State& state) {
    cw::ColorArray img = target();
    cw::ColorArray res(img.rows, img.cols, 3);
    Direct direct;
    for (auto _ : state) {
        direct.run(img, res);
        benchmark::DoNotOptimize(res.data.data());
    }
}
BENCHMARK(BM_DirectLittleCMS)->Unit(benchmark::kMillisecond);

// Both in one loop, alternating, so the ratio is not skewed by the machine's load drifting
// between two benchmarks.
void BM_AdapterOverhead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    cw::ColorArray img = target();
    cw::ColorArray res(img.rows, img.cols, 3);
    Direct direct;
    cw::icctrans(img, kOptions);
    double t_adapter = 0, t_direct = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        direct.run(img, res);
        auto t1 = Clock::now();
        cw::EngineResult r = cw::icctrans(img, kOptions);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(res.data.data());
        benchmark::DoNotOptimize(r.data.data.data());
        t_direct += std::chrono::duration<double>(t1 - t0).count();
        t_adapter += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["overhead_pct"] = 100.0 * (t_adapter - t_direct) / t_direct;
}
BENCHMARK(BM_AdapterOverhead)->Unit(benchmark::kMillisecond);

// For contrast: the first call with a new text, which opens the profiles and builds.
void BM_IcctransFirstCall(benchmark::State& state) {
    cw::ColorArray img = target();
    for (auto _ : state) {
        cw::clear_engine_cache();
        cw::EngineResult r = cw::icctrans(img, kOptions);
        benchmark::DoNotOptimize(r.data.data.data());
    }
}
BENCHMARK(BM_IcctransFirstCall)->Unit(benchmark::kMillisecond);

}  // namespace
