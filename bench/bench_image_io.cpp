// Reading camera-sized image files. The goal for a 24-megapixel 16-bit RGB TIFF: at most 1.2
// times a plain libtiff read loop of the same file into a new buffer (BM_LibtiffRead*, and the
// alternating BM_TiffReadOverhead, whose `ratio` is the program's time over the loop's).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "image_input/read_image.h"
#include "platform/image_io/image_io.h"
#include "tests/support/fixtures.h"

namespace {

constexpr int kRows = 4000, kCols = 6000;  // 24 megapixels

// The benchmark files, made once per run in a folder removed at exit.
struct Files {
    cw::test::TempDir dir;
    std::string tif, tif_lzw, ppm;
    Files() {
        cw::Image16 img(kRows, kCols, 3);
        // A smooth picture with noise in the low bits, like a camera's.
        uint32_t seed = 12345;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                for (int k = 0; k < 3; ++k) {
                    seed = seed * 1664525u + 1013904223u;
                    img(r, c, k) = uint16_t((r * 7 + c * 5 + k * 9000) % 60000 + (seed >> 24));
                }
        tif = (dir / "big.tif").string();
        tif_lzw = (dir / "big_lzw.tif").string();
        ppm = (dir / "big.ppm").string();
        cw::ImageWriteOptions lzw;
        lzw.tiff_compression = "lzw";
        if (!cw::write_image_file(img, tif).ok() || !cw::write_image_file(img, tif_lzw, "", lzw).ok() ||
            !cw::write_image_file(img, ppm).ok())
            tif.clear();
    }
};

Files& files() {
    static Files f;
    return f;
}

void read_file(benchmark::State& state, const std::string& path) {
    if (path.empty()) return state.SkipWithError("could not write the benchmark files");
    for (auto _ : state) {
        cw::ImageReadResult r = cw::read_image_file(path, "");
        if (!r.ok()) return state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.image.u16.data.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}

void BM_ReadTiff16_24MP(benchmark::State& state) { read_file(state, files().tif); }
BENCHMARK(BM_ReadTiff16_24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: libtiff reading the file's strips into a new buffer of the image's size, nothing
// more (no checks, no conversion). False when libtiff fails.
bool libtiff_read(const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return false;
    const tmsize_t strip_size = TIFFStripSize(tif);
    const uint32_t strips = TIFFNumberOfStrips(tif);
    std::unique_ptr<uint8_t[]> buf(new uint8_t[static_cast<size_t>(strip_size) * strips]);
    bool ok = true;
    for (uint32_t s = 0; s < strips && ok; ++s)
        ok = TIFFReadEncodedStrip(tif, s, buf.get() + static_cast<size_t>(s) * strip_size, -1) >= 0;
    benchmark::DoNotOptimize(buf.get());
    TIFFClose(tif);
    return ok;
}

void libtiff_loop(benchmark::State& state, const std::string& path) {
    if (path.empty()) return state.SkipWithError("could not write the benchmark files");
    for (auto _ : state)
        if (!libtiff_read(path)) return state.SkipWithError("libtiff cannot read the file");
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}

void BM_LibtiffRead16_24MP(benchmark::State& state) { libtiff_loop(state, files().tif); }
BENCHMARK(BM_LibtiffRead16_24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibtiffReadLzw16_24MP(benchmark::State& state) { libtiff_loop(state, files().tif_lzw); }
BENCHMARK(BM_LibtiffReadLzw16_24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's file reader and the peer in one loop, alternating, so that a drift of the
// machine's load skews neither. Arg 0: uncompressed, 1: LZW.
void BM_TiffReadOverhead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string path = state.range(0) ? files().tif_lzw : files().tif;
    if (path.empty()) return state.SkipWithError("could not write the benchmark files");
    double t_program = 0, t_libtiff = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!libtiff_read(path)) return state.SkipWithError("libtiff cannot read the file");
        const auto t1 = Clock::now();
        cw::ImageReadResult r = cw::read_image_file(path, "");
        const auto t2 = Clock::now();
        if (!r.ok()) return state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.image.u16.data.data());
        t_libtiff += std::chrono::duration<double>(t1 - t0).count();
        t_program += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = t_program / t_libtiff;
}
// Several pairs even for LZW (a second each): one pair is at the mercy of one page-fault storm.
BENCHMARK(BM_TiffReadOverhead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();

// The program's reader on the same file: information read, LZW test, progress and read.
void BM_ReadImageTiff16_24MP(benchmark::State& state) {
    const std::string path = files().tif;
    if (path.empty()) return state.SkipWithError("could not write the benchmark files");
    const std::string ini = (files().dir / "chromaweave.ini").string();
    cw::test::write_file(ini, "");
    for (auto _ : state) {
        cw::LoadedImage r = cw::read_image(path, true, false, ini);
        if (r.im_orig.empty()) return state.SkipWithError("read_image returned nothing");
        benchmark::DoNotOptimize(r.im_orig.u16.data.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadImageTiff16_24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadTiffLzw16_24MP(benchmark::State& state) { read_file(state, files().tif_lzw); }
BENCHMARK(BM_ReadTiffLzw16_24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPpm16_24MP(benchmark::State& state) { read_file(state, files().ppm); }
BENCHMARK(BM_ReadPpm16_24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
