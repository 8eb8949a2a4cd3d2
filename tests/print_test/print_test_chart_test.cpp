// The print test's chart that the build writes and installs: read back from its file, cut on
// its margin as a user outlines a photograph of it, the region search finds every region and
// the summary holds the chart's design values. CW_PRINT_TEST_CHART names the TIFF to check
// (the install test points it at the installed one); by default the build's own.
#include "print_test/print_test_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "colour/hsl.h"
#include "platform/colour_engine/icctrans.h"
#include "platform/image_io/image_io.h"
#include "platform/shell/folders.h"
#include "print_test/getroim.h"
#include "print_test/region_search.h"
#include "print_test/roi.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

std::string chart_tif() {
    const char* given = std::getenv("CW_PRINT_TEST_CHART");
    return given && *given ? given : program_folder() + "print_test_chart.tif";
}
std::string chart_png() { return fs::path(chart_tif()).replace_extension(".png").string(); }

// The chart read once for every test of this file.
const ImageArray& chart() {
    static const ImageArray image = [] {
        const ImageReadResult r = read_image_file(chart_tif());
        EXPECT_TRUE(r.ok()) << chart_tif() << ": " << r.error;
        return r.image;
    }();
    return image;
}

TEST(PrintTestChart, IsA16BitSrgbPageAt300PpiAndThePngTheSame) {
    const PrintTestChartPage page = print_test_chart_page();
    EXPECT_EQ(page.width, 2126) << "180 mm at 300 ppi";
    EXPECT_EQ(page.height, 3189) << "270 mm";
    const ImageArray& tif = chart();
    ASSERT_TRUE(tif.is16());
    ASSERT_EQ(tif.chans(), 3);
    EXPECT_EQ(tif.cols(), page.width);
    EXPECT_EQ(tif.rows(), page.height);

    const std::vector<uint8_t> srgb = srgb_profile_file();
    ASSERT_FALSE(srgb.empty());
    for (const std::string& file : {chart_tif(), chart_png()}) {
        EXPECT_EQ(embedded_icc_profile(file), srgb) << file << " is tagged as sRGB";
        EXPECT_NEAR(stated_ppi(file), 300, 0.5) << file;
    }

    const ImageReadResult png = read_image_file(chart_png());
    ASSERT_TRUE(png.ok()) << png.error;
    ASSERT_FALSE(png.image.is16());
    ASSERT_TRUE(png.image.u8.same_shape(Image8(tif.rows(), tif.cols(), 3)));
    int worst = 0;
    for (size_t i = 0; i < tif.u16.size(); ++i)
        worst = std::max(worst, std::abs(int(png.image.u8.data[i]) * 257 - int(tif.u16.data[i])));
    EXPECT_LE(worst, 129) << "the PNG holds the TIFF's values to 8 bits";

    // White all round the chart.
    for (int r : {0, page.chart_top - 1, page.chart_top + page.chart_height, page.height - 1})
        for (int c : {0, page.chart_left - 1, page.width / 2, page.width - 1})
            for (int k = 0; k < 3; ++k) EXPECT_EQ(tif.u16(r, c, k), 65535) << r << ", " << c;
}

// The design value the summary should hold at (row, column), 0-based, or nothing where the
// summary is not compared: within `edge` pixels of a block's edges and of the grey scale's
// steps, where the boundaries the search finds may differ from the design by a row or two.
std::optional<std::array<double, 3>> design_value(int row, int col, int edge) {
    const PrintTestChartLayout& c = kPrintTestChart;
    auto hsl = [](double h, double s, double l) {
        ColorArray one(1, 1, 3);
        one(0, 0, 0) = h, one(0, 0, 1) = s, one(0, 0, 2) = l;
        const ColorArray rgb = hsl2rgb(one);
        return std::array<double, 3>{rgb(0, 0, 0), rgb(0, 0, 1), rgb(0, 0, 2)};
    };
    const double down = row / 255.0;
    if (row < edge || row > 255 - edge) return std::nullopt;
    // The lower part runs from the white gap to the chart's foot: white, then the lightness
    // falling to black.
    const double v_lower = c.middle_end + down * (1 - c.middle_end);
    const double lightness = std::min(1.0, (1 - v_lower) / (1 - c.gap_end));
    const int block_col = col < 256 ? col : col >= 576 ? col - 576 : col < 512 ? col - 256 : -1;
    if (block_col >= 0) {
        if (block_col < edge || block_col > 255 - edge) return std::nullopt;
        const double hue = block_col / 255.0;
        if (col >= 256 && col < 512) return hsl(hue, 1 - down, 0.5);  // saturation falling
        return hsl(hue, 1, lightness);
    }
    if (col >= 544) return hsl(0, 0, lightness);  // the grey strip
    // The grey scale turned upright: its white end at the top.
    const double step = (1 - down) * c.steps;
    if (std::abs(step - std::round(step)) < double(edge) / 255 * c.steps) return std::nullopt;
    return hsl(0, 0, std::min(c.steps - 1.0, std::floor(step)) / (c.steps - 1));
}

TEST(PrintTestChart, TheRegionSearchFindsItsRegionsAndItsDesignValues) {
    const ImageArray& tif = chart();
    ASSERT_FALSE(tif.empty());
    const PrintTestChartPage page = print_test_chart_page();
    // Outlined on the white margin, halfway between the chart and the page's edge.
    const int mx = page.chart_left / 2, my = page.chart_top / 2;
    const RoiCorners region = axis_aligned({page.chart_left - mx + 1, page.chart_top - my + 1},
                                           {page.chart_left + page.chart_width + mx,
                                            page.chart_top + page.chart_height + my});
    EXPECT_TRUE(printest_aspect_ok(region)) << "the print test takes the outline";
    const ColorArray crop = crop_region(tif, region, 65535);

    const RegionSearch found = search_regions(crop);
    ASSERT_FALSE(found.failure) << found.failure->title << ": " << found.failure->text;
    const RegionBounds& b = found.bounds;
    const double H = b.sz_crop[0], W = b.sz_crop[1];
    const PrintTestChartLayout& c = kPrintTestChart;
    EXPECT_TRUE(b.halved);
    // The frame is the chart, to a pixel or two of the page.
    EXPECT_NEAR(b.h_min, mx + 1, 2);
    EXPECT_NEAR(b.v_min, my + 1, 2);
    EXPECT_NEAR(b.h_max, mx + page.chart_width, 2);
    EXPECT_NEAR(b.v_max, my + page.chart_height, 2);
    // Each boundary where the design puts it, to a few pixels of the halved crop.
    const double px = 4.0 / H;
    EXPECT_NEAR(b.s1_top / H, c.middle_end, px);
    EXPECT_NEAR(b.d_max / H, c.middle_end, px);
    EXPECT_NEAR(b.e_min / H, c.band_end, px);
    EXPECT_NEAR(b.f_max / H, c.band_end, px);
    EXPECT_NEAR(b.e_max / H, c.strip_end, px);
    EXPECT_NEAR(b.a_max / W, c.steps_width, 4.0 / W);
    EXPECT_NEAR(b.b_min / W, c.grey_from, 4.0 / W);
    EXPECT_NEAR(b.c_max_lower / W, c.grey_from, 4.0 / W);
    EXPECT_NEAR(b.c_max_middle / W, c.grey_from, 4.0 / W);

    const ColorArray summary = compose_summary(found.regions);
    ASSERT_EQ(summary.rows, 256);
    ASSERT_EQ(summary.cols, 832);
    double worst = 0;
    int compared = 0, worst_row = 0, worst_col = 0;
    for (int row = 0; row < 256; ++row)
        for (int col = 0; col < 832; ++col) {
            const auto want = design_value(row, col, 3);
            if (!want) continue;
            ++compared;
            for (int k = 0; k < 3; ++k) {
                const double d = std::abs(summary(row, col, k) - (*want)[k]);
                if (d > worst) worst = d, worst_row = row, worst_col = col;
            }
        }
    EXPECT_GT(compared, 256 * 832 * 8 / 10) << "most of the summary is compared";
    EXPECT_LE(worst, 0.02) << "at row " << worst_row << ", column " << worst_col;

    Image8 picture(256, 832, 3);
    for (size_t i = 0; i < summary.size(); ++i)
        picture.data[i] = static_cast<uint8_t>(std::lround(std::clamp(summary.data[i], 0.0, 1.0) * 255));
    EXPECT_TRUE(write_image_file(picture, test::artifact_path("print_test_chart_summary.png").string()).ok());
}

}  // namespace
}  // namespace cw
