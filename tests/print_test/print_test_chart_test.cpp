// The print test's chart that the build writes and installs: read back from its file, cut on
// its margin as a user outlines a photograph of it, the region search finds every region and
// the summary holds the chart's design values. CW_PRINT_TEST_CHART names the TIFF to check
// (the install test points it at the installed one); by default the build's own. And the page
// the program draws, photographed turned by up to a degree either way, blurred, noisy, more
// or less exposed and printed less colourful, gives a summary close to the design.
#include "print_test/print_test_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "colour/hsl.h"
#include "platform/colour_engine/icctrans.h"
#include "platform/image_io/image_io.h"
#include "platform/shell/folders.h"
#include "print_test/getroim.h"
#include "print_test/region_search.h"
#include "print_test/roi.h"
#include "tests/support/fixtures.h"
#include "tests/support/print_test_page.h"
#include "tests/support/printed_chart.h"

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

    // White all round the chart, but for what runs on beside it, 5 mm (59 pixels): the grey
    // steps' ends, black at the left and mid grey at the right; and beside the saturation block
    // light greys, as at its right on the chart.
    for (int r : {0, page.chart_top - 1, page.chart_top + page.chart_height, page.height - 1})
        for (int c : {0, page.chart_left - 1, page.width / 2, page.width - 1})
            for (int k = 0; k < 3; ++k) EXPECT_EQ(tif.u16(r, c, k), 65535) << r << ", " << c;
    const int strip = page.chart_top + page.chart_height / 25;
    const int left = page.chart_left, right = page.chart_left + page.chart_width;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(tif.u16(strip, left - 58, k), 0);
        EXPECT_EQ(tif.u16(strip, left - 60, k), 65535);
        EXPECT_NEAR(tif.u16(strip, right + 57, k), 32768, 1);
        EXPECT_EQ(tif.u16(strip, right + 60, k), 65535);
    }
    const PrintTestChartLayout& c = kPrintTestChart;
    const int middle = page.chart_top + static_cast<int>((c.band_end + c.middle_end) / 2 * page.chart_height);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(tif.u16(middle, left - 58, k), c.left_grey * 65535, 1);
        EXPECT_EQ(tif.u16(middle, left - 60, k), 65535);
        EXPECT_NEAR(tif.u16(middle, right - 10, k), c.side_grey * 65535, 1);
        EXPECT_NEAR(tif.u16(middle, right + 57, k), c.side_grey * 65535, 1);
        EXPECT_EQ(tif.u16(middle, right + 60, k), 65535);
    }
}

// A colour block of the summary as the design lays it out, the synthetic target's zones, at
// `down` and `across` (0..1 over the block; beyond it the hue goes on round the circle and the
// lightness or saturation is held at its end), as HSL: the middle block's saturation falls
// down the rows at lightness 0.5, the lower block's lightness at saturation 1, each from 1 in
// its first row to 0 in its last.
std::array<double, 3> block_hsl(bool middle, double down, double across) {
    const double hue = across - std::floor(across), falling = std::clamp(1 - down, 0.0, 1.0);
    if (middle) return {hue, falling, 0.5};
    return {hue, 1, falling};
}

std::array<double, 3> rgb_of(const std::array<double, 3>& hsl) {
    ColorArray one(1, 1, 3);
    std::copy(hsl.begin(), hsl.end(), one.pixel(0));
    const ColorArray rgb = hsl2rgb(one);
    return {rgb(0, 0, 0), rgb(0, 0, 1), rgb(0, 0, 2)};
}

// The design value the summary should hold at (row, column), 0-based, or nothing where the
// summary is not compared: within `edge` pixels of a block's edges and of the grey scale's
// steps, where the boundaries the search finds may differ from the design by a row or two.
std::optional<std::array<double, 3>> design_value(int row, int col, int edge) {
    const PrintTestChartLayout& c = kPrintTestChart;
    const double down = row / 255.0;
    if (row < edge || row > 255 - edge) return std::nullopt;
    const int block_col = col < 256 ? col : col >= 576 ? col - 576 : col < 512 ? col - 256 : -1;
    if (block_col >= 0) {
        if (block_col < edge || block_col > 255 - edge) return std::nullopt;
        return rgb_of(block_hsl(col >= 256 && col < 512, down, block_col / 255.0));
    }
    if (col >= 544) return rgb_of({0, 0, block_hsl(false, down, 0)[2]});  // the grey strip
    // The grey scale turned upright: its white end at the top.
    const double step = (1 - down) * c.steps;
    if (std::abs(step - std::round(step)) < double(edge) / 255 * c.steps) return std::nullopt;
    return rgb_of({0, 0, std::min(c.steps - 1.0, std::floor(step)) / (c.steps - 1)});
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

// ---- photographs of the printed chart ------------------------------------------------------

// What a photograph records of the design's colours: RGB in 0..1 to RGB in 0..1.
using Seen = std::function<std::array<double, 3>(const std::array<double, 3>&)>;

// A colour block of the summary as the design lays it out and the photograph records it,
// `reach` pixels beyond each side, as sums over the rectangles from its top left corner, so
// that any tile's mean is four look-ups.
class DesignBlock {
public:
    DesignBlock(bool middle, int reach, const Seen& seen)
        : reach_(reach), n_(256 + 2 * reach), sums_(size_t(n_ + 1) * (n_ + 1) * 3, 0.0) {
        ColorArray hsl(n_, n_, 3);
        for (int r = 0; r < n_; ++r)
            for (int col = 0; col < n_; ++col) {
                const auto x = block_hsl(middle, (r - reach) / 255.0, (col - reach) / 255.0);
                std::copy(x.begin(), x.end(), hsl.pixel(size_t(r) * n_ + col));
            }
        const ColorArray rgb = hsl2rgb(hsl);
        for (int r = 0; r < n_; ++r)
            for (int col = 0; col < n_; ++col) {
                const auto v = seen({rgb(r, col, 0), rgb(r, col, 1), rgb(r, col, 2)});
                for (int k = 0; k < 3; ++k)
                    sum(r + 1, col + 1, k) = v[k] + sum(r, col + 1, k) + sum(r + 1, col, k) - sum(r, col, k);
            }
    }
    // The mean of plane k over rows r..r+h-1 and columns c..c+w-1 of the block (0-based, from
    // -reach to 255 + reach).
    double mean(int r, int c, int h, int w, int k) const {
        r += reach_, c += reach_;
        return (at(r + h, c + w, k) - at(r, c + w, k) - at(r + h, c, k) + at(r, c, k)) / (h * w);
    }

private:
    double& sum(int r, int c, int k) { return sums_[(size_t(r) * (n_ + 1) + c) * 3 + k]; }
    double at(int r, int c, int k) const { return sums_[(size_t(r) * (n_ + 1) + c) * 3 + k]; }
    int reach_, n_;
    std::vector<double> sums_;
};

// How far the summary of a photograph lies from the chart's design as the photograph records
// it, part by part, as a share of the paper's white as recorded:
// - each grey scale row by row as the tone view reads it (the mean over its 32 columns), in
//   means over 4 rows: the largest difference from the design;
// - each colour block in tiles of 8 x 8 pixels: the largest difference of a plane's mean from
//   the nearest of the design's means over the tiles up to `drift` pixels away, as far as the
//   hues and lightnesses of a turned chart drift across a block that the search cuts along the
//   photograph's rows and columns.
// Left out: the `left_out` outer rows and columns of each part, and the rows within as many of
// a grey step's edge, where the turned or blurred edges of the chart and of its steps reach.
// And, apart, the grey scale's rows within `left_out` of a step's edge, row by row, but for the
// rows the edge runs through.
struct DesignMismatch {
    double grey_scale = 0, grey_strip = 0, lower = 0, middle = 0, step_edges = 0;
    int grey_scale_row = 0, grey_strip_row = 0;  // 0-based, the first of the 4 rows
    int step_edge_row = 0;
    std::array<int, 2> lower_at{}, middle_at{};  // the tile's first row and column
};

DesignMismatch mismatch(const ColorArray& summary, const Seen& seen, int left_out, int drift) {
    DesignMismatch out;
    const double white = seen({1, 1, 1})[0];
    // One grey scale, in the columns from `first_col`.
    auto grey = [&](int first_col, double& worst, int& at) {
        for (int r = left_out; r + 4 <= 256 - left_out; ++r) {
            double got = 0, want = 0;
            bool compared = true;
            for (int row = r; row < r + 4; ++row) {
                const auto d = design_value(row, first_col, left_out);
                compared = compared && d;
                want += d ? seen(*d)[0] / 4 : 0;
                for (int col = first_col; col < first_col + 32; ++col)
                    for (int k = 0; k < 3; ++k) got += summary(row, col, k) / (4 * 32 * 3);
            }
            const double d = std::abs(got - want) / white;
            if (compared && d > worst) worst = d, at = r;
        }
    };
    grey(512, out.grey_scale, out.grey_scale_row);
    grey(544, out.grey_strip, out.grey_strip_row);
    for (int row = left_out; row < 256 - left_out; ++row) {
        const auto d = design_value(row, 512, 1);
        if (!d || design_value(row, 512, left_out)) continue;
        double got = 0;
        for (int col = 512; col < 544; ++col)
            for (int k = 0; k < 3; ++k) got += summary(row, col, k) / (32 * 3);
        const double diff = std::abs(got - seen(*d)[0]) / white;
        if (diff > out.step_edges) out.step_edges = diff, out.step_edge_row = row;
    }

    for (bool middle : {false, true}) {
        const DesignBlock design(middle, drift, seen);
        double& worst = middle ? out.middle : out.lower;
        std::array<int, 2>& at = middle ? out.middle_at : out.lower_at;
        const int first_col = middle ? 256 : 0;
        for (int r = left_out; r + 8 <= 256 - left_out; r += 4)
            for (int col = left_out; col + 8 <= 256 - left_out; col += 4) {
                std::array<double, 3> got{};
                for (int row = r; row < r + 8; ++row)
                    for (int cc = col; cc < col + 8; ++cc)
                        for (int k = 0; k < 3; ++k) got[k] += summary(row, first_col + cc, k) / 64;
                double nearest = 1e9;
                for (int dr = -drift; dr <= drift; ++dr)
                    for (int dc = -drift; dc <= drift; ++dc) {
                        double d = 0;
                        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(got[k] - design.mean(r + dr, col + dc, 8, 8, k)));
                        nearest = std::min(nearest, d / white);
                    }
                if (nearest > worst) worst = nearest, at = {r, col};
            }
    }
    return out;
}

// The tolerance of the summary of a photograph turned by up to a degree: a share of the
// paper's white. Its edges (kLeftOut) and the drift of the hues and lightnesses across a turned
// block (kDrift) are allowed for as `mismatch` says.
constexpr double kTolerance = 0.06;
constexpr int kLeftOut = 6, kDrift = 4;
// The grey scale's rows by a step's edge, which the blur and the resampling of the photograph
// spread over a few rows, also when the chart lies straight.
constexpr double kStepEdgeTolerance = 0.13;

// `a` as an 8-bit picture, `shrink` times smaller (means of shrink x shrink pixels).
void write_picture(const ColorArray& a, const std::string& name, int shrink = 1) {
    ColorArray small(a.rows / shrink, a.cols / shrink, a.chans, 0.0);
    for (int r = 0; r < small.rows * shrink; ++r)
        for (int c = 0; c < small.cols * shrink; ++c)
            for (int k = 0; k < a.chans; ++k) small(r / shrink, c / shrink, k) += a(r, c, k) / (shrink * shrink);
    EXPECT_TRUE(write_image_file(test::to_image8(small), test::artifact_path(name).string()).ok()) << name;
}

// A photograph of the printed page: its name in the test's name, and how it was taken.
struct PhotoCase {
    const char* name;
    test::PagePhoto photo;
    const char* picture = nullptr;  // the summary and the photograph written under this name
};

void PrintTo(const PhotoCase& c, std::ostream* os) { *os << c.name; }

class PrintTestChartPhotographed : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(PrintTestChartPhotographed, GivesTheChartsDesignValues) {
    const test::PagePhoto& p = GetParam().photo;
    const test::ChartPhoto photo = test::photograph_print_test_page(p);
    const test::ChartPhotoSetup setup = test::print_test_page_setup(p);
    const Seen seen = [&setup](const std::array<double, 3>& ink) { return test::photographed_ink(setup, ink); };
    const Image16 file = test::to_image16(photo.image);
    for (int margin : {0, 10}) {
        SCOPED_TRACE(testing::Message() << p.degrees << " degrees, exposure " << p.exposure << ", noise " << p.noise
                                        << ", chroma " << p.chroma << ", outlined " << margin
                                        << " pixels around the chart");
        const RoiCorners region = test::around_chart(photo, margin);
        ASSERT_TRUE(printest_aspect_ok(region));
        const RegionSearch found = search_regions(crop_region(file, region, 65535));
        ASSERT_FALSE(found.failure) << found.failure->title << ": " << found.failure->text;
        const RegionBounds& b = found.bounds;
        const ColorArray summary = compose_summary(found.regions);
        const DesignMismatch m = mismatch(summary, seen, kLeftOut, kDrift);
        EXPECT_LE(m.grey_scale, kTolerance) << "the grey scale at summary row " << m.grey_scale_row + 1
                                            << " (its last column is at " << b.a_max << " of " << b.sz_crop[1] << ")";
        EXPECT_LE(m.step_edges, kStepEdgeTolerance) << "the grey scale by a step's edge at summary row "
                                                    << m.step_edge_row + 1;
        EXPECT_LE(m.grey_strip, kTolerance) << "the grey strip at summary row " << m.grey_strip_row + 1;
        EXPECT_LE(m.lower, kTolerance) << "the lightness block at row " << m.lower_at[0] + 1 << ", column "
                                       << m.lower_at[1] + 1 << " (it ends at column " << b.c_max_lower << " of "
                                       << b.sz_crop[1] << ")";
        EXPECT_LE(m.middle, kTolerance) << "the saturation block at row " << m.middle_at[0] + 1 << ", column "
                                        << m.middle_at[1] + 1 << " (it ends at column " << b.c_max_middle << " of "
                                        << b.sz_crop[1] << ")";
        if (margin == 10 && GetParam().picture) {
            write_picture(summary, std::string(GetParam().picture) + ".png");
            write_picture(photo.image, std::string(GetParam().picture) + "_photo.png", 2);
        }
    }
}

// Turned by up to a degree either way; exposed from 0.82 to 1.16 times the light of the paper
// at 0.93 (which then reads from 0.85 to 0.99, the help page's range); noisy from 0.005 to
// 0.02; printed at 0.6 to 1 of the design's chroma; and all at once; photographed 800 pixels
// across the chart (a crop that the search halves, which evens out the noise) or 600.
constexpr int kHalved = 800, kWhole = 600;
constexpr PhotoCase kPhotoCases[] = {
    //        name                                degrees exposure noise chroma width
    PhotoCase{"minus_1_degree",                   {-1,    1,    0.01,  1,   kHalved}, "print_test_chart_summary_minus_1_degree"},
    PhotoCase{"minus_0_75_degree",                {-0.75, 1,    0.01,  1,   kHalved}},
    PhotoCase{"minus_0_5_degree",                 {-0.5,  1,    0.01,  1,   kHalved}},
    PhotoCase{"minus_0_25_degree",                {-0.25, 1,    0.01,  1,   kHalved}},
    PhotoCase{"straight",                         {0,     1,    0.01,  1,   kHalved}},
    PhotoCase{"plus_0_25_degree",                 {0.25,  1,    0.01,  1,   kHalved}},
    PhotoCase{"plus_0_5_degree",                  {0.5,   1,    0.01,  1,   kHalved}},
    PhotoCase{"plus_0_75_degree",                 {0.75,  1,    0.01,  1,   kHalved}},
    PhotoCase{"plus_1_degree",                    {1,     1,    0.01,  1,   kHalved}, "print_test_chart_summary_plus_1_degree"},
    PhotoCase{"whole_minus_1_degree",             {-1,    1,    0.01,  1,   kWhole}},
    PhotoCase{"whole_plus_1_degree",              {1,     1,    0.01,  1,   kWhole}},
    PhotoCase{"bright_paper",                     {0,     1.16, 0.01,  1,   kHalved}},
    PhotoCase{"bright_paper_minus_1_degree",      {-1,    1.16, 0.01,  1,   kHalved}},
    PhotoCase{"bright_paper_plus_1_degree",       {1,     1.16, 0.01,  1,   kHalved}},
    PhotoCase{"whole_bright_paper",               {0,     1.16, 0.01,  1,   kWhole}, "printtest_bright_paper"},
    PhotoCase{"brighter_noisy",                   {0.5,   1.08, 0.02,  1,   kHalved}},
    PhotoCase{"whole_brighter_noisy",             {0,     1.08, 0.02,  1,   kWhole}},
    PhotoCase{"dim_paper_noisy_minus_1_degree",   {-1,    0.82, 0.02,  1,   kHalved}},
    PhotoCase{"dim_paper_noisy_plus_1_degree",    {1,     0.82, 0.02,  1,   kHalved}},
    PhotoCase{"whole_dim_paper_pale",             {0.5,   0.82, 0.01,  0.6, kWhole}},
    PhotoCase{"low_noise_minus_0_5_degree",       {-0.5,  1,    0.005, 1,   kHalved}},
    PhotoCase{"whole_low_noise_minus_1_degree",   {-1,    1,    0.005, 1,   kWhole}},
    PhotoCase{"noisy",                            {0,     1,    0.02,  1,   kHalved}},
    PhotoCase{"noisy_plus_1_degree",              {1,     1,    0.02,  1,   kHalved}},
    PhotoCase{"whole_noisy",                      {0,     1,    0.02,  1,   kWhole}},
    PhotoCase{"pale",                             {0,     1,    0.01,  0.6, kHalved}},
    PhotoCase{"pale_minus_1_degree",              {-1,    1,    0.01,  0.6, kHalved}},
    PhotoCase{"paler_plus_0_25_degree",           {0.25,  1,    0.01,  0.7, kHalved}},
    PhotoCase{"less_colourful_minus_0_75_degree", {-0.75, 1,    0.01,  0.8, kHalved}},
    PhotoCase{"less_colourful_plus_1_degree",     {1,     1,    0.01,  0.8, kHalved}},
    PhotoCase{"whole_pale",                       {0,     1,    0.01,  0.6, kWhole}},
    PhotoCase{"whole_less_colourful_noisy",       {0,     1,    0.02,  0.8, kWhole}},
    PhotoCase{"all_at_once_minus_1_degree",       {-1,    1.16, 0.02,  0.6, kHalved}},
    PhotoCase{"all_at_once_plus_1_degree",        {1,     1.16, 0.02,  0.6, kHalved}},
    PhotoCase{"whole_all_at_once_minus_1_degree", {-1,    1.16, 0.02,  0.6, kWhole}},
    PhotoCase{"whole_all_at_once_plus_1_degree",  {1,     1.16, 0.02,  0.6, kWhole}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PrintTestChartPhotographed, ::testing::ValuesIn(kPhotoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The help page says what these tests hold: the chart's parts where the page has them, the
// paper's white as the photographs above record it at their least and most exposure, and how
// far a photograph's grey scales and colour blocks read from the chart's own values.
TEST(PrintTestChart, TheHelpPageSaysWhatTheTestsHold) {
    std::ifstream in(std::string(CW_SOURCE_DIR) + "/docs/print_test.html");
    ASSERT_TRUE(in) << "docs/print_test.html";
    std::string page;
    for (std::string word; in >> word;) {
        if (!page.empty()) page += ' ';
        page += word;
    }
    // Whether the page says the parts, written one after the other, fractions to 2 decimals.
    const auto says = [&page](const auto&... parts) {
        std::ostringstream text;
        text << std::fixed << std::setprecision(2);
        (text << ... << parts);
        return page.find(text.str()) != std::string::npos;
    };

    const PrintTestChartLayout& c = kPrintTestChart;
    EXPECT_TRUE(says("(", c.band_end, " to ", c.middle_end, ")")) << "the middle block";
    EXPECT_TRUE(says("(", c.middle_end, " to the bottom")) << "the lower block, right below it";
    EXPECT_FALSE(says("White gap") || says("white gap"));
    EXPECT_TRUE(says("light grey at the right"));
    EXPECT_TRUE(says("down to ", c.lower_tab_end, " of the height"));

    double least = 1e9, most = 0;
    for (const PhotoCase& p : kPhotoCases) least = std::min(least, p.photo.exposure), most = std::max(most, p.photo.exposure);
    const auto white = [](double exposure) {
        test::ChartPhotoSetup setup;
        setup.exposure = exposure;
        return std::lround(100 * test::photographed_ink(setup, {1, 1, 1})[0]);
    };
    EXPECT_TRUE(says("between about ", white(least), " % and ", white(most), " % of the full scale"));
    EXPECT_TRUE(says("within about ", std::lround(100 * kTolerance), " %"));
    EXPECT_TRUE(says("up to about ", kStepEdgeTolerance - 0.01, " off"));
}

}  // namespace
}  // namespace cw
