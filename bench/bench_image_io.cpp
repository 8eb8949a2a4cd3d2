// Reading camera-sized image files. The goal for a 24-megapixel 16-bit RGB TIFF: within 1.5
// times the time `tiffcp` takes to copy the same file (BM_TiffcpCopy24MP, run alongside).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "image_input/read_image.h"
#include "platform/image_io/image_io.h"
#include "platform/shell/process.h"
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

// The reference: libtiff's own tool copying the same file (read, decode, encode, write).
void BM_TiffcpCopy24MP(benchmark::State& state) {
    const std::string src = files().tif;
    const std::string dst = (files().dir / "copy.tif").string();
    for (auto _ : state) {
        cw::ProcessResult p = cw::run_program("tiffcp", {src, dst});
        if (!p.ok()) return state.SkipWithError(("tiffcp: " + p.err).c_str());
    }
}
BENCHMARK(BM_TiffcpCopy24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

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
