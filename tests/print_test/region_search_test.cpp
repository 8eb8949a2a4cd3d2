// The region search on photographed print-test charts: charts that pass (tilted, vignetted,
// noisy, large, 8 and 16 bits) give a summary of the chart's regions; charts whose bands lie
// outside each step's limits stop with that step's warning; the steps' limits and the halving
// of wide crops.
#include "print_test/region_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "colour/hsl.h"
#include "platform/core/memory.h"
#include "platform/ui/dialogs.h"
#include "print_test/getroim.h"
#include "tests/support/printed_chart.h"

namespace cw {
namespace {

using test::ChartLayout;
using test::ChartPhotoSetup;

// The sheet of a photograph cut out as the user drags it, as doubles in 0..1 from the samples
// a file of `bits` holds.
ColorArray sheet_crop(const test::ChartPhoto& photo, int bits) {
    const RoiCorners sheet = axis_aligned({photo.region[0], photo.region[1]}, {photo.region[2], photo.region[3]});
    return bits == 16 ? crop_region(test::to_image16(photo.image), sheet, 65535)
                      : crop_region(test::to_image8(photo.image), sheet, 255);
}

double max_difference(const ColorArray& a, const ColorArray& b) {
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a.data[i] - b.data[i]));
    return d;
}

// ---- passing charts ------------------------------------------------------------------------

struct PassingCase {
    const char* what;
    ChartPhotoSetup setup;
    bool halved;
};

ChartPhotoSetup photo_with(std::function<void(ChartPhotoSetup&)> change) {
    ChartPhotoSetup s;
    change(s);
    return s;
}

const PassingCase kPassing[] = {
    {"untilted", {}, false},
    {"tilted 0.5 degrees", photo_with([](auto& s) { s.tilt_degrees = 0.5; }), false},
    {"tilted -0.5 degrees", photo_with([](auto& s) { s.tilt_degrees = -0.5; }), false},
    {"vignetted 30 %", photo_with([](auto& s) { s.vignetting = 0.3; }), false},
    {"noisy", photo_with([](auto& s) { s.noise = 0.03; }), false},
    {"all at once", photo_with([](auto& s) {
         s.tilt_degrees = -0.4;
         s.vignetting = 0.3;
         s.noise = 0.03;
         s.background = 0.4;
     }), false},
    {"framed wider than 700", photo_with([](auto& s) {
         s.chart_width = 760;
         s.chart_height = 1140;
         s.margin = 50;
         s.tilt_degrees = 0.3;
         s.vignetting = 0.2;
         s.noise = 0.02;
     }), true},
};

class PassingChart : public ::testing::TestWithParam<PassingCase> {
protected:
    ScriptedDialogs dialogs_;
};

TEST_P(PassingChart, GivesTheSummaryOfItsRegions) {
    const PassingCase& c = GetParam();
    const test::ChartPhoto photo = test::photograph_chart({}, c.setup);
    const ColorArray crop16 = sheet_crop(photo, 16);
    const RegionSearch found = search_regions(crop16);
    ASSERT_FALSE(found.failure) << found.failure->title << ": " << found.failure->text;
    EXPECT_EQ(found.bounds.halved, c.halved);

    const std::optional<ColorArray> s16 = locate_regions(crop16);
    const std::optional<ColorArray> s8 = locate_regions(sheet_crop(photo, 8));
    ASSERT_TRUE(s16 && s8);
    EXPECT_TRUE(dialogs_.of_kind("wait").empty());
    ASSERT_EQ(s16->rows, 256);
    ASSERT_EQ(s16->cols, 832);
    ASSERT_EQ(s16->chans, 3);
    EXPECT_LE(max_difference(*s16, *s8), 1.0 / 255) << "8 and 16 bits give the same summary";
    for (double v : s16->data) ASSERT_TRUE(v >= 0 && v <= 1) << v;
    EXPECT_EQ(cols(*s16, 1, 256), cols(*s16, 577, 832));

    // What the chart holds, where the summary puts it. The colour blocks: hue across.
    const ColorArray hsl = rgb2hsl(*s16);
    auto hue_near = [&](int row, int col, double hue) {
        double d = std::abs(hsl(row - 1, col - 1, 0) - hue);
        d = std::min(d, 1 - d);
        EXPECT_LT(d, 0.04) << "row " << row << " column " << col;
        EXPECT_GT(hsl(row - 1, col - 1, 1), 0.5) << "colourful at row " << row << " column " << col;
    };
    for (int c1 : {20, 64, 128, 192, 236}) {
        hue_near(160, c1, (c1 - 1) / 255.0);        // the lower block, lightness about 0.4
        hue_near(30, 256 + c1, (c1 - 1) / 255.0);   // the middle block near its top
    }
    // Lightness falls down the lower block, saturation down the middle block.
    EXPECT_GT(hsl(60, 100, 2), hsl(200, 100, 2) + 0.3);
    EXPECT_GT(hsl(20, 356, 1), hsl(240, 356, 1) + 0.5);
    // The two grey scales: neutral (noise averaged over rows), white at the top, black at the
    // bottom.
    auto mean_rgb = [&](int first_row, int last_row, int col) {
        std::array<double, 3> m{0, 0, 0};
        for (int row = first_row; row <= last_row; ++row)
            for (int k = 0; k < 3; ++k) m[k] += (*s16)(row - 1, col - 1, k) / (last_row - first_row + 1);
        return m;
    };
    for (int col : {514, 528, 543, 546, 560, 575}) {
        const auto mid = mean_rgb(100, 156, col);
        EXPECT_LT(*std::max_element(mid.begin(), mid.end()) - *std::min_element(mid.begin(), mid.end()), 0.03)
            << "neutral in column " << col;
        EXPECT_GT(mean_rgb(1, 4, col)[1], 0.7) << col;
        EXPECT_LT(mean_rgb(253, 256, col)[1], 0.15) << col;
    }
}

INSTANTIATE_TEST_SUITE_P(RegionSearch, PassingChart, ::testing::ValuesIn(kPassing),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(RegionSearch, FindsTheBandsOfAnUntiltedChartWhereTheyArePrinted) {
    const test::ChartPhoto photo = test::photograph_chart();
    const RegionSearch found = search_regions(sheet_crop(photo, 16));
    ASSERT_FALSE(found.failure);
    const RegionBounds& b = found.bounds;
    const double H = b.sz_crop[0], W = b.sz_crop[1];
    // The frame is the chart (300 x 450 inside 10 pixels of paper) but for its edge pixels,
    // where the profiles bend.
    EXPECT_EQ(b.h_min, 12);
    EXPECT_EQ(b.h_max, 309);
    EXPECT_EQ(b.v_min, 12);
    EXPECT_EQ(b.v_max, 459);
    EXPECT_NEAR(b.s1_top / H, 0.403, 0.003);
    EXPECT_NEAR(b.b_min / W, 0.887, 0.003);
    EXPECT_NEAR(b.d_max / H, 0.398, 0.003);
    EXPECT_NEAR(b.e_min / H, 0.121, 0.003);
    EXPECT_NEAR(b.f_max / H, 0.117, 0.003);
    // The grey scale: the strip's rows above its lower edge, up to the white step's end.
    EXPECT_NEAR(b.e_max / H, 0.08, 0.006);
    EXPECT_NEAR(b.a_max / W, 0.85, 0.006);
    EXPECT_NEAR(b.c_max_lower / W, 0.88, 0.006);
    EXPECT_NEAR(b.c_max_middle / W, 0.88, 0.006);
}

TEST(RegionSearch, TheTurnedGreyScaleHasItsRightEndAtTheTop) {
    // A grey scale of 3 rows by 5 columns, darkest at the left; the blocks around it plain.
    ChartRegions r;
    r.s1_crop = ColorArray(4, 4, 3, 0.5);
    r.L5_crop = ColorArray(4, 4, 3, 0.5);
    r.gr_right = ColorArray(4, 2, 3, 0.5);
    r.top_graysc = ColorArray(3, 5, 3);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 5; ++c)
            for (int k = 0; k < 3; ++k) r.top_graysc(row, c, k) = c / 4.0 + 0.01 * k;
    const ColorArray s = compose_summary(r);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s(0, 512, k), 1 + 0.01 * k, 1e-12) << "the top row comes from the right end";
        EXPECT_NEAR(s(255, 543, k), 0.01 * k, 1e-12) << "the bottom row from the left end";
        EXPECT_NEAR(s(128, 520, k), 127 / 255.0 + 0.01 * k, 1e-9) << "evenly in between";
    }
}

// ---- failing charts ------------------------------------------------------------------------

struct FailingCase {
    const char* what;
    std::function<void(ChartLayout&)> change;
    RegionFailure failure;
};

const RegionFailure kS1Top{"Region not found: bad input image", "Bad input image (s1_top)"};
const RegionFailure kBMin{"Region not found: bad input image (b_min)", "Bad input image"};
const RegionFailure kDMax{"Region not found: bad input image", "Bad input image (d_max)"};
const RegionFailure kEMin{"Region not found: bad input image (e_min)", "Bad input image"};
const RegionFailure kFMax{"Region not found: bad input image (f_max)", "Bad input image"};

const FailingCase kFailing[] = {
    {"gap at 0.30", [](ChartLayout& c) { c.middle_end = 0.30, c.gap_end = 0.35; }, kS1Top},
    {"gap at 0.55", [](ChartLayout& c) { c.middle_end = 0.55, c.gap_end = 0.60; }, kS1Top},
    {"grey strip from 0.75", [](ChartLayout& c) { c.grey_from = 0.75; }, kBMin},
    {"no grey strip", [](ChartLayout& c) { c.grey_from = 1.5; }, kBMin},
    {"striped middle block", [](ChartLayout& c) { c.stripes_from = 0.28; }, kDMax},
    {"top strip to 0.23, band to 0.27", [](ChartLayout& c) { c.strip_end = 0.23, c.band_end = 0.27; }, kEMin},
    {"top strip to 0.20, band to 0.24", [](ChartLayout& c) { c.strip_end = 0.20, c.band_end = 0.24; }, kFMax},
};

class FailingChart : public ::testing::TestWithParam<FailingCase> {
protected:
    ScriptedDialogs dialogs_;
};

TEST_P(FailingChart, StopsWithItsStepsWarningAfterOneBoxAndClosesTheProgress) {
    const FailingCase& c = GetParam();
    ChartLayout layout;
    c.change(layout);
    ChartPhotoSetup setup;
    setup.tilt_degrees = 0.2;
    setup.vignetting = 0.15;
    setup.noise = 0.01;
    const std::optional<ColorArray> s = locate_regions(sheet_crop(test::photograph_chart(layout, setup), 16));
    EXPECT_FALSE(s);
    const auto waits = dialogs_.of_kind("wait");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].title, c.failure.title);
    EXPECT_EQ(waits[0].lines, std::vector<std::string>{c.failure.text});
    EXPECT_EQ(waits[0].icon, MsgIcon::Warn);
    // The progress window closes once the warning has been acknowledged.
    ASSERT_FALSE(dialogs_.shown.empty());
    EXPECT_EQ(dialogs_.shown.back().kind, "progress_close");
    EXPECT_EQ(dialogs_.of_kind("progress").size(), dialogs_.of_kind("progress_close").size());
}

INSTANTIATE_TEST_SUITE_P(RegionSearch, FailingChart, ::testing::ValuesIn(kFailing),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// ---- the steps' limits and the progress ----------------------------------------------------

// A plain chart of 200 rows whose white gap starts at `gap_row` (0-based): the search takes
// the second white row, the first flat one, as the top of the lower part.
ColorArray chart_with_gap_at(int gap_row) {
    ChartLayout layout;
    layout.middle_end = gap_row / 200.0;
    layout.gap_end = layout.middle_end + 0.05;
    return test::printed_chart(140, 200, layout);
}

TEST(RegionSearch, TheLowerPartMayStartAtTheBandsEdgeButNotBeyond) {
    const RegionSearch at_052 = search_regions(chart_with_gap_at(102));
    EXPECT_FALSE(at_052.failure);
    EXPECT_EQ(at_052.bounds.sz_crop[0], 200);
    EXPECT_EQ(at_052.bounds.s1_top, 104);  // 0.52 of the height

    const RegionSearch at_053 = search_regions(chart_with_gap_at(104));
    EXPECT_EQ(at_053.bounds.s1_top, 106);  // 0.53
    ASSERT_TRUE(at_053.failure);
    EXPECT_EQ(*at_053.failure, kS1Top);
}

TEST(RegionSearch, ARegionTwoPixelsWideFailsAtTheFrame) {
    ScriptedDialogs dialogs;
    EXPECT_FALSE(locate_regions(ColorArray(3, 2, 3, 0.5)));
    const auto waits = dialogs.of_kind("wait");
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].title, "Bad input image");
    EXPECT_EQ(waits[0].lines, std::vector<std::string>{"Region not found: bad input image"});
}

TEST(RegionSearch, TheProgressWindowOpensAnewAtEachMark) {
    ScriptedDialogs dialogs;
    ASSERT_TRUE(locate_regions(sheet_crop(test::photograph_chart(), 8)));
    std::vector<double> opened;
    std::string last;
    for (const ShownDialog& d : dialogs.shown) {
        if (d.kind == "progress") {
            EXPECT_EQ(d.lines, std::vector<std::string>{kLocatingRegions});
            EXPECT_TRUE(last.empty() || last == "progress_close") << "the window before was closed";
            opened.push_back(d.seconds);
        }
        last = d.kind;
    }
    EXPECT_EQ(opened, (std::vector<double>{0, 0.2, 0.4, 0.7, 1}));
    EXPECT_EQ(last, "progress_close");
}

// A chart with its colour taken out of some rows: grey of the same lightness.
ColorArray without_colour(ColorArray chart, int first_row, int last_row) {
    for (int r = first_row; r < last_row; ++r)
        for (int c = 0; c < chart.cols; ++c) {
            double m = 0;
            for (int k = 0; k < 3; ++k) m += chart(r, c, k) / 3;
            for (int k = 0; k < 3; ++k) chart(r, c, k) = m;
        }
    return chart;
}

TEST(RegionSearch, AStepThatFindsNoRowOrColumnGivesItsOwnWarningNotAFault) {
    // No colour anywhere: the lower part's profile is all zero, so no grey strip is found.
    const RegionSearch grey = search_regions(without_colour(test::printed_chart(140, 200), 0, 200));
    ASSERT_TRUE(grey.failure);
    EXPECT_EQ(*grey.failure, kBMin);
    EXPECT_EQ(grey.bounds.b_min, 0);
    // No colour above the gap: the upper part's profile, divided by its maximum of 0, has no
    // number, so no middle block is found.
    const RegionSearch upper = search_regions(without_colour(test::printed_chart(140, 200), 0, 80));
    ASSERT_TRUE(upper.failure);
    EXPECT_EQ(*upper.failure, kEMin);
    EXPECT_GT(upper.bounds.d_max, 0);
    EXPECT_EQ(upper.bounds.e_min, 0);
}

TEST(Flatness, EndsAreFlatAndAProfileWithoutCurvatureHasNoFlatPosition) {
    const std::vector<double> d = flatness({0, 0, 1, 1, 1});
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d, (std::vector<double>{0, 1, 1, 0, 0}));
    for (double v : flatness({1, 2, 3, 4})) EXPECT_TRUE(std::isnan(v));
    for (double v : flatness({5, 5})) EXPECT_TRUE(std::isnan(v));
}

TEST(FramedCrop, WideCropsAreHalvedOnceByTwoByTwoMeans) {
    struct Case {
        int width, height;
        std::array<int, 2> size;
    };
    for (const Case& c : {Case{1400, 9, {4, 700}}, Case{701, 5, {2, 350}}, Case{700, 5, {5, 700}}}) {
        SCOPED_TRACE(c.width);
        ColorArray a(c.height + 2, c.width + 3, 3);
        for (int r = 0; r < a.rows; ++r)
            for (int col = 0; col < a.cols; ++col)
                for (int k = 0; k < 3; ++k) a(r, col, k) = r * 10000.0 + col + 0.1 * k;
        // The frame leaves one row and column outside at the top left.
        const ColorArray f = framed_crop(a, 2, c.width + 1, 2, c.height + 1);
        EXPECT_EQ(f.rows, c.size[0]);
        EXPECT_EQ(f.cols, c.size[1]);
        if (c.width > kHalveAbove) {
            // Output (1, 1) is the mean of frame rows 1-2 and columns 1-2.
            EXPECT_DOUBLE_EQ(f(0, 0, 2), (1 * 10000.0 + 2 * 10000.0) / 2 + 1.5 + 0.2);
            EXPECT_DOUBLE_EQ(f(1, 3, 0), (3 * 10000.0 + 4 * 10000.0) / 2 + 7.5);
        } else {
            EXPECT_DOUBLE_EQ(f(0, 0, 1), 10000.0 + 1 + 0.1);
        }
    }
    EXPECT_TRUE(framed_crop(ColorArray(4, 4, 3), 3, 2, 1, 4).empty());
}

TEST(FramedCrop, ACropHandedOverIsFramedInItsOwnBuffer) {
    // the same values as a framed copy, for frames at the buffer's start (where the result
    // overwrites what it reads) or inside it, narrow or halved, odd or even
    struct Case {
        int width, height, h_min, v_min;
    };
    for (const Case& c : {Case{1403, 41, 1, 1}, Case{1400, 40, 2, 3}, Case{701, 7, 1, 1}, Case{700, 9, 1, 1},
                          Case{300, 20, 4, 2}, Case{2000, 300, 1, 1}}) {
        SCOPED_TRACE(c.width);
        ColorArray a(c.height + 4, c.width + 5, 3);
        for (int r = 0; r < a.rows; ++r)
            for (int col = 0; col < a.cols; ++col)
                for (int k = 0; k < 3; ++k) a(r, col, k) = r * 10000.0 + col + 0.1 * k;
        const int h_max = c.h_min + c.width - 1, v_max = c.v_min + c.height - 1;
        const ColorArray lent = framed_crop(a, c.h_min, h_max, c.v_min, v_max);
        const double* storage = a.data.data();
        const ColorArray handed = framed_crop(std::move(a), c.h_min, h_max, c.v_min, v_max);
        EXPECT_EQ(handed, lent);
        EXPECT_EQ(handed.data.data(), storage);
        EXPECT_TRUE(a.empty());
    }
    ColorArray a(4, 4, 3);
    EXPECT_TRUE(framed_crop(std::move(a), 3, 2, 1, 4).empty());
    EXPECT_EQ(a.size(), 48u) << "an empty frame leaves the crop";
}

TEST(RegionSearch, ACropHandedOverGivesTheSameAndKeepsItsBufferForTheNext) {
    ScriptedDialogs dialogs;
    drop_kept_buffers();
    for (const PassingCase& c : {kPassing[1], kPassing[6]}) {
        SCOPED_TRACE(c.what);
        const ColorArray crop = sheet_crop(test::photograph_chart({}, c.setup), 16);
        const RegionSearch lent = search_regions(crop);
        ColorArray copy = crop;
        const double* storage = copy.data.data();
        const RegionSearch handed = search_regions(std::move(copy));
        ASSERT_FALSE(lent.failure);
        ASSERT_FALSE(handed.failure);
        EXPECT_EQ(handed.bounds.sz_crop, lent.bounds.sz_crop);
        EXPECT_EQ(handed.bounds.a_max, lent.bounds.a_max);
        for (auto part : {&ChartRegions::s1_crop, &ChartRegions::L5_crop, &ChartRegions::top_graysc,
                          &ChartRegions::gr_right})
            EXPECT_EQ(handed.regions.*part, lent.regions.*part);
        if (crop.size() * sizeof(double) >= kLargeBytes) {
            // the next crop of this size writes into the buffer of the last
            const ColorArray next = unfilled(crop.rows, crop.cols, crop.chans);
            EXPECT_EQ(next.data.data(), storage);
        }
        EXPECT_EQ(locate_regions(ColorArray(crop)), locate_regions(crop));
    }
    drop_kept_buffers();
}

TEST(RegionSearch, ACropCutIntoTheLastCropsBufferHoldsOnlyItsOwnValues) {
    // the next print test's crop is written into the buffer the last one left (old values and
    // all): every value is the new crop's, and the search finds the same regions in it
    drop_kept_buffers();
    const test::ChartPhoto photo = test::photograph_chart({}, kPassing[6].setup);
    const ColorArray fresh = sheet_crop(photo, 16);
    ASSERT_GE(fresh.size() * sizeof(double), kLargeBytes);
    ColorArray last(fresh.rows, fresh.cols, fresh.chans, std::nan(""));
    const double* storage = last.data.data();
    recycle(std::move(last));
    ColorArray again = sheet_crop(photo, 16);
    EXPECT_EQ(again.data.data(), storage);
    EXPECT_EQ(again, fresh) << "a value of the last crop left";
    const RegionSearch lent = search_regions(fresh), handed = search_regions(std::move(again));
    ASSERT_FALSE(lent.failure);
    ASSERT_FALSE(handed.failure);
    for (auto part : {&ChartRegions::s1_crop, &ChartRegions::L5_crop, &ChartRegions::top_graysc,
                      &ChartRegions::gr_right})
        EXPECT_EQ(handed.regions.*part, lent.regions.*part);
    drop_kept_buffers();
}

}  // namespace
}  // namespace cw
