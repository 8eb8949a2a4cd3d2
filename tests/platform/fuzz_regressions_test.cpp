// Inputs the image reader's fuzzer found (fuzz/regressions/image_reader/): each is now read or
// refused as every input must be, quickly and without taking much memory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "fuzz/image_reader_check.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_probe.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

fs::path found(const std::string& name = "") {
    return fs::path(CW_SOURCE_DIR) / "fuzz" / "regressions" / "image_reader" / name;
}

TEST(ImageFuzzRegressions, EveryFoundInputIsReadOrRefusedCheaply) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(found())) {
        SCOPED_TRACE(e.path().filename().string());
        std::string failure = "(not run)";
        const auto start = std::chrono::steady_clock::now();
        const long grown = peak_growth_mb([&] { failure = fuzz::image_read_check(e.path().string()); });
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(grown, 0);
        EXPECT_LT(grown, 200) << "MB";
        EXPECT_LT(took.count(), 10) << "seconds";
        EXPECT_EQ(fuzz::image_read_check(e.path().string()), "");
        ++n;
    }
    EXPECT_GE(n, 1);
}

// A 74-byte BMP declaring 3 x 67108869 pixels: Qt decoded 200 million pixels (28 s, 1.8 GB).
TEST(ImageFuzzRegressions, ATinyBmpClaimingMillionsOfPixelsIsRefused) {
    const ImageReadResult r = read_image_file(found("bmp_74_bytes_declaring_3x67108869").string());
    EXPECT_EQ(r.error, "The file is far too small for the 3 x 67108869 pixels it declares");
}

// A 6370-byte BMP without compression declaring 10814720 x 5 pixels of 8 bits, which its rows
// cannot hold: Qt decoded 54 million pixels (over 20 s under the fuzzer's sanitizers).
TEST(ImageFuzzRegressions, AnUncompressedBmpClaimingMoreRowsThanItHoldsIsRefused) {
    const ImageReadResult r = read_image_file(found("bmp_6370_bytes_declaring_10814720x5").string());
    EXPECT_EQ(r.error, "The file is far too small for the 10814720 x 5 pixels it declares");
}

}  // namespace
}  // namespace cw::test
