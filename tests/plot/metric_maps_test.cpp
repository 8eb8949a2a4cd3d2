// The colour-difference and colour-quantity maps of the Delta list: titles, hand-worked pairs,
// agreement with colorerr (sample measured, reference weighting), the hue distance and its
// console numbers, the hue angle difference with its "no hue" mask and fold, and row blocks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "colour/colour_difference.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "plot/metric_maps.h"

namespace cw {
namespace {

using Lab = std::array<double, 3>;

constexpr double kOffset = 4.440892098500626e-15;  // 20 eps

// A 1 x n image of the given colours.
ColorArray row_of(const std::vector<Lab>& colours) {
    ColorArray a(1, static_cast<int>(colours.size()), 3);
    for (size_t c = 0; c < colours.size(); ++c)
        for (int k = 0; k < 3; ++k) a(0, static_cast<int>(c), k) = colours[c][k];
    return a;
}

// `rows` x 1 with every row the same colour.
ColorArray column_of(const Lab& colour, int rows) {
    ColorArray a(rows, 1, 3);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < 3; ++k) a(r, 0, k) = colour[k];
    return a;
}

Lab polar(double L, double chroma, double hue_deg) {
    const double h = hue_deg / 57.29577951308232;
    return {L, chroma * std::cos(h), chroma * std::sin(h)};
}

// Colours of every kind: dark, light, above 100, greys, all four quadrants of a*b*.
const std::vector<Lab> kMixed = {{50, 0, 0},      {0, 0, 0},     {104, 3, -2},  {35, 60, 20},
                                 {72, -40, 55},   {20, -30, -40}, {88, 5, -70}, {1.5, 30, 30},
                                 {61, 1.9, -1.9}, {45, -80, 3}};

TEST(MetricMaps, TitlesOfTheSixteenEntries) {
    const char* titles[] = {"\\DeltaE*_a_b",   "\\DeltaC*_a_b",          "\\DeltaE*_9_4",
                            "\\DeltaC*_9_4",   "\\DeltaE*_C_M_C",        "\\DeltaC*_C_M_C",
                            "\\DeltaE_0_0",    "\\DeltaC_0_0",           "\\Delta L*",
                            "\\Delta Chroma",  "\\Delta |Hue distance|", "\\Delta Hue (degrees)",
                            "L* (input)",      "L* (output)",            "Chroma (input)",
                            "Chroma (output)"};
    const ColorArray lab = row_of(kMixed);
    for (int d = 1; d <= 16; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(finderr_title(d), titles[d - 1]);
        const MetricMap m = finderr(lab, lab, d, 5);
        EXPECT_EQ(m.pltitle, titles[d - 1]);
        EXPECT_EQ(m.temp.rows, lab.rows);
        EXPECT_EQ(m.temp.cols, lab.cols);
        EXPECT_EQ(m.temp.chans, 1);
    }
}

TEST(MetricMaps, IdenticalArraysGiveNoDifference) {
    const ColorArray lab = row_of(kMixed);
    for (int d = 1; d <= 12; ++d) {
        SCOPED_TRACE(d);
        const MetricMap m = finderr(lab, lab, d, 11);
        // The hue distance keeps its offset of 20 eps under the root.
        const double want = d == 11 ? std::sqrt(kOffset) : 0.0;
        for (double v : m.temp.data) EXPECT_DOUBLE_EQ(v, want);
    }
    EXPECT_NEAR(std::sqrt(kOffset), 6.66e-8, 0.01e-8);
}

struct PairCase {
    int difplt;
    Lab sample, reference;
    double want;
};

TEST(MetricMaps, HandWorkedPairs) {
    const PairCase cases[] = {
        {1, {50, 0, 0}, {50, 3, 4}, 5},
        {2, {50, 0, 0}, {50, 3, 4}, 5},
        {9, {50, 0, 0}, {50, 3, 4}, 0},
        {9, {104, 0, 0}, {98, 0, 0}, 2},       // the sample's L* is capped at 100
        {9, {98, 0, 0}, {104, 0, 0}, -2},      // and so is the reference's
        {10, {50, 30, 40}, {50, 60, 80}, -50},  // less chromatic sample: negative
        {10, {50, -30, -40}, {50, 6, 8}, 40},   // chroma, not a*: signs play no part
        {11, {50, 10, 0}, {50, 0, 10}, std::sqrt(200 + kOffset)},
        {11, {70, 30, 40}, {50, 60, 80}, std::sqrt(kOffset)},  // same hue: only the offset
        {13, {104, 30, 40}, {60, 6, 8}, 60},
        {13, {60, 30, 40}, {130, 6, 8}, 100},
        {14, {104, 30, 40}, {60, 6, 8}, 100},
        {14, {60, 30, 40}, {130, 6, 8}, 60},
        {15, {104, 30, 40}, {60, 6, -8}, 10},
        {16, {104, -30, 40}, {60, 6, 8}, 50},
        {16, {50, 300, 400}, {60, 6, 8}, 500},  // chroma is not capped
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.difplt) + " sample L* " +
                     std::to_string(c.sample[0]));
        const MetricMap m = finderr(row_of({c.sample}), row_of({c.reference}), c.difplt, 5);
        ASSERT_EQ(m.temp.size(), 1u);
        EXPECT_NEAR(m.temp.data[0], c.want, 1e-12);
    }
}

// The sample is the measured side: CIE94 and CMC weight by the reference alone, so a call
// with the two swapped gives other numbers in those rows.
TEST(MetricMaps, ColourDifferenceEntriesMeasureTheSampleAgainstTheReference) {
    const std::vector<Lab> sample = {{50, 10, 5},  {62, 70, -10}, {30, -5, -45},
                                     {90, 2, 80},  {45, -60, 20}, {71, 0.5, 0.2}};
    const std::vector<Lab> reference = {{60, 60, -20}, {55, 20, 10}, {35, -40, -10},
                                        {85, 10, 40},  {50, -20, 5}, {70, 30, 30}};
    // As an image with two rows, so rows and columns must both line up.
    ColorArray s(2, 3, 3), r(2, 3, 3);
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) {
            s(i / 3, i % 3, k) = sample[i][k];
            r(i / 3, i % 3, k) = reference[i][k];
        }
    for (int d = 1; d <= 8; ++d) {
        SCOPED_TRACE(d);
        const int nce = (d + 1) / 2;
        const ColourDifference want = colorerr(s, r, nce);
        const Matrix& expected = d % 2 ? want.Delta_E : want.Delta_C;
        const MetricMap m = finderr(s, r, d, 11);
        ASSERT_EQ(m.temp.rows, 2);
        ASSERT_EQ(m.temp.cols, 3);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_DOUBLE_EQ(m.temp.data[i], expected.data[i]);
        if (nce == kCIE94 || nce == kCMC) {
            const ColourDifference swapped = colorerr(r, s, nce);
            const Matrix& other = d % 2 ? swapped.Delta_E : swapped.Delta_C;
            double largest = 0;
            for (size_t i = 0; i < other.size(); ++i)
                largest = std::max(largest, std::fabs(other.data[i] - expected.data[i]));
            EXPECT_GT(largest, 0.5) << "the swapped call must be told apart";
        }
    }
}

TEST(MetricMaps, HueDistanceBelowItsOffsetPrintsTwoNumbersAndShowsZero) {
    // Same hue, chroma 14.14 against 28.28: the squares cancel, and rounding leaves the sum
    // below zero.
    const Lab s{50, 10, 10}, r{50, 20, 20};
    const double dc = std::sqrt(200.0) - std::sqrt(800.0);
    const double sum = 100.0 + 100.0 - dc * dc + kOffset;
    ASSERT_LT(sum, 0) << "the fixture must go below the offset";

    LogCapture log;
    const ColorArray samples = row_of({{60, 5, 5}, s, {40, -30, 2}});
    const ColorArray references = row_of({{60, 5, 5}, r, {40, -33, 4}});
    const MetricMap m = finderr(samples, references, 11, 11);
    EXPECT_EQ(m.temp.data[1], 0.0);
    EXPECT_DOUBLE_EQ(m.temp.data[0], std::sqrt(kOffset));
    EXPECT_GT(m.temp.data[2], 1);
    // The smallest C_s - C_r of the whole map first, then the smallest sum.
    const double smallest_dc = std::min({0.0, dc, std::sqrt(904.0) - std::sqrt(1105.0)});
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], num2str(smallest_dc));
    EXPECT_EQ(log.lines()[1], num2str(sum));

    log.clear();
    finderr(row_of({{60, 5, 5}, {40, -30, 2}}), row_of({{60, 5, 5}, {40, -33, 4}}), 11, 11);
    EXPECT_TRUE(log.lines().empty());
}

TEST(MetricMaps, RefusedArgumentsGiveAnEmptyMapAndAConsoleLine) {
    const ColorArray lab = row_of(kMixed);
    struct Refused {
        const char* why;
        ColorArray s, r;
        int difplt;
    };
    const Refused cases[] = {
        {"entry 0", lab, lab, 0},
        {"entry 17", lab, lab, 17},
        {"sizes differ", lab, row_of({{1, 2, 3}}), 1},
        {"two channels", ColorArray(1, 2, 2, 1.0), ColorArray(1, 2, 2, 1.0), 9},
        {"transposed", ColorArray(2, 3, 3, 1.0), ColorArray(3, 2, 3, 1.0), 9},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.why);
        LogCapture log;
        const MetricMap m = finderr(c.s, c.r, c.difplt, 5);
        EXPECT_TRUE(m.temp.empty());
        EXPECT_TRUE(m.pltitle.empty());
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// ---- hue angle difference -------------------------------------------------------------------

struct HueCase {
    const char* what;
    Lab reference, sample;
    double want;
};

// Every plot type that calls finderr: on the target maps (5, 6) rows 1 to 6 and 233 to 256 are
// 0; the image maps (11, 12) keep every row. Between those rows both give the same numbers.
TEST(MetricMaps, HueAngleDifferenceTable) {
    const HueCase cases[] = {
        {"30 against 10", polar(50, 40, 30), polar(50, 40, 10), 20},
        {"10 against 30: reference minus sample", polar(50, 40, 10), polar(50, 40, 30), -20},
        {"179 against -179", polar(50, 40, 179), polar(50, 40, -179), -2},
        {"-179 against 179", polar(50, 40, -179), polar(50, 40, 179), 2},
        {"170 against -170", polar(50, 40, 170), polar(50, 40, -170), -20},
        {"95 against -100: the fold keeps 195", polar(50, 40, 95), polar(50, 40, -100), 195},
        {"-100 against 95", polar(50, 40, -100), polar(50, 40, 95), -195},
        {"a* -30, b* -40 keeps its hue", {50, -30, -40}, {50, -40, -30},
         (std::atan2(-40.0, -30.0) - std::atan2(-30.0, -40.0)) * 57.29577951308232},
        {"a* -30, b* -10 keeps its hue", {50, -30, -10}, polar(50, 40, 180),
         std::atan2(-10.0, -30.0) * 57.29577951308232 - 180 + 360},
        {"a* -30, b* 1 keeps its hue", {50, -30, 1}, {50, -30, -1},
         (std::atan2(1.0, -30.0) - std::atan2(-1.0, -30.0)) * 57.29577951308232 - 360},
        {"reference near grey", {50, 1.9, -1.9}, polar(50, 40, 30), 0},
        {"sample near grey", polar(50, 40, 30), {50, -1.9, 1.5}, 0},
        {"reference dark", {1.9, 30, 40}, polar(50, 40, 30), 0},
        {"sample dark", polar(50, 40, 30), {1.5, -30, -40}, 0},
        {"|a*| or |b*| of 2 is enough", {50, -2, 0.5}, {50, 0.5, 2}, 90},
    };
    for (const HueCase& c : cases)
        for (int pltype : {5, 6, 11, 12}) {
            SCOPED_TRACE(std::string(c.what) + ", plot type " + std::to_string(pltype));
            const MetricMap m =
                finderr(column_of(c.sample, 256), column_of(c.reference, 256), 12, pltype);
            ASSERT_EQ(m.temp.rows, 256);
            for (int r = 0; r < 256; ++r) {
                const bool blank = pltype < 11 && (r < 6 || r >= 232);
                EXPECT_NEAR(m.temp(r, 0), blank ? 0.0 : c.want, 1e-9) << "row " << r + 1;
            }
        }
}

// A low-chroma target map: hue across the row with a wrap inside it, chroma so small that
// runs of columns near the diagonals of the a*b* plane lose their hue. Every value is either
// the true difference or 0; no column stands 360 off its neighbours.
TEST(MetricMaps, HueAngleTargetMapWithMaskedRunsAndAWrapInOneRow) {
    ColorArray ref(256, 256, 3), smp(256, 256, 3);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            const double chroma = 2.2 + 0.02 * r;  // masked runs shrink down the rows
            const double hue = 100 + 360.0 * c / 255;  // passes +-180 near column 56
            const Lab a = polar(50, chroma, hue), b = polar(50, chroma, hue + 15);
            for (int k = 0; k < 3; ++k) {
                ref(r, c, k) = a[k];
                smp(r, c, k) = b[k];
            }
        }
    const MetricMap target = finderr(smp, ref, 12, 5);
    const MetricMap image = finderr(smp, ref, 12, 11);
    int masked = 0, kept = 0;
    for (int r = 6; r < 232; ++r) {
        for (int c = 0; c < 256; ++c) {
            const double v = target.temp(r, c);
            ASSERT_GE(v, -200);
            ASSERT_LE(v, 200);
            if (v == 0) {
                ++masked;
            } else {
                ++kept;
                EXPECT_NEAR(v, -15, 1e-9) << "row " << r + 1 << " column " << c + 1;
            }
            if (c > 0) {
                EXPECT_LT(std::fabs(v - target.temp(r, c - 1)), 180) << "row " << r + 1;
            }
            EXPECT_EQ(v, image.temp(r, c));
        }
    }
    EXPECT_GT(masked, 1000);  // the fixture has masked runs
    EXPECT_GT(kept, 1000);
}

// ---- row blocks -----------------------------------------------------------------------------

// Uneven blocks of rows, merged as a caller on several threads would, give finderr's map and
// finderr's console lines.
TEST(MetricMaps, RowBlocksGiveTheWholeMap) {
    ColorArray s(256, 7, 3), r(256, 7, 3);
    for (int row = 0; row < 256; ++row)
        for (int c = 0; c < 7; ++c) {
            const Lab a = polar(2 + 0.4 * row, 1 + 10 * c, 37 * c + row);
            const Lab b = polar(104 - 0.4 * row, 2 + 9 * c, 41 * c - row);
            for (int k = 0; k < 3; ++k) {
                s(row, c, k) = a[k];
                r(row, c, k) = b[k];
            }
        }
    // One collinear pair that drives the hue distance below its offset.
    for (int k = 0; k < 3; ++k) {
        s(200, 3, k) = Lab{50, 10, 10}[k];
        r(200, 3, k) = Lab{50, 20, 20}[k];
    }
    const int bounds[] = {0, 5, 6, 100, 231, 232, 233, 256};
    for (int d = 1; d <= 16; ++d)
        for (int pltype : {5, 11}) {
            SCOPED_TRACE("entry " + std::to_string(d) + ", plot type " + std::to_string(pltype));
            LogCapture whole_log;
            const MetricMap whole = finderr(s, r, d, pltype);
            const auto whole_lines = whole_log.lines();
            LogCapture block_log;
            ASSERT_TRUE(finderr_accepts(s, r, d));
            Matrix temp(256, 7, 1, -1);
            HueDistanceMinima minima;
            for (size_t b = std::size(bounds) - 1; b > 0; --b)  // in any order
                minima.merge(finderr_rows(s, r, d, pltype, bounds[b - 1], bounds[b], temp));
            report_hue_distance(minima);
            EXPECT_EQ(temp, whole.temp);
            EXPECT_EQ(block_log.lines(), whole_lines);
            EXPECT_EQ(!whole_lines.empty(), d == 11);
        }
}

}  // namespace
}  // namespace cw
