/*
 * Checks deltae2000 and colorerr against published CIEDE2000 pairs, hand-worked values and each
 * other. deltae2000 takes the standard first and the sample second, while colorerr takes the
 * measured colour first and the reference second, so the same pair is passed in opposite orders.
 * In both results one field holds the full difference and the other the part without lightness.
 * The colorerr tests run formulas 1 to 4 over single colours, images and lists, and unusable
 * arguments are expected to give empty results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "colour/colour_difference.h"
#include "platform/core/log.h"
#include "tests/colour/colour_checks.h"

namespace cw {
namespace {

using test::one_colour;

struct De2000Pair {
    double L1, a1, b1, L2, a2, b2, de00;
};

// The CIEDE2000 test data published with the formula's implementation notes (G. Sharma,
// W. Wu, E. N. Dalal, Color Res. Appl. 30 (2005)): reference (1) against sample (2).
constexpr De2000Pair kSharmaPairs[] = {
    {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
    {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
    {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
    {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
    {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
    {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
    {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
    {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
    {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
    {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
    {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
    {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
    {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
    {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
    {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
    {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
    {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
    {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
    {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
    {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
};

// Gives one side of the table as a list: true for the first colour of each pair, false for the
// second. Row i of both lists belongs to pair i, so results can be matched by index.
ColorArray pair_list(bool first) {
    // 34 is the number of rows in kSharmaPairs and is repeated in the loops below; a pair added to
    // the table is not tested until these change with it.
    ColorArray out(34, 1, 3);
    for (size_t i = 0; i < 34; ++i) {
        const De2000Pair& p = kSharmaPairs[i];
        double* o = out.pixel(i);
        o[0] = first ? p.L1 : p.L2;
        o[1] = first ? p.a1 : p.a2;
        o[2] = first ? p.b1 : p.b2;
    }
    return out;
}

TEST(Deltae2000, MatchesThePublishedTestPairs) {
    const ColorArray ref = pair_list(true), sample = pair_list(false);
    const DeltaE2000 d = deltae2000(ref, sample);
    // deltae2000 returns one row with a column per pair, whereas colorerr gives a list one row per
    // colour. The comparison below goes through data[i], which suits both shapes.
    ASSERT_EQ(d.de00.rows, 1);
    ASSERT_EQ(d.de00.cols, 34);
    // colorerr with formula 4 runs the same pairs, reference first
    const ColourDifference c = colorerr(sample, ref, kCIEDE2000);
    for (int i = 0; i < 34; ++i) {
        // Half a unit in the fourth decimal, since the table is rounded there.
        EXPECT_NEAR(d.de00.data[i], kSharmaPairs[i].de00, 5e-5) << "pair " << i + 1;
        EXPECT_DOUBLE_EQ(c.Delta_E.data[i], d.de00.data[i]) << "pair " << i + 1;
        EXPECT_DOUBLE_EQ(c.Delta_C.data[i], d.dc00.data[i]) << "pair " << i + 1;
    }
    // the formula is symmetric in its two colours on these pairs
    const DeltaE2000 swapped = deltae2000(sample, ref);
    for (int i = 0; i < 34; ++i) EXPECT_NEAR(swapped.de00.data[i], d.de00.data[i], 1e-12);
}

// Worked by hand from the published formula (hue mean in degrees, the paper's case split).
TEST(Deltae2000, HandWorkedPairsAndWeights) {
    // lightness only: L' mean 55, SL = 1 + 0.015 * 25 / sqrt(45)
    DeltaE2000 d = deltae2000(one_colour(50, 0, 0), one_colour(60, 0, 0));
    // The mean lies 5 from 50, which gives the 25, and 20 + 25 = 45 stands under the root. SL is
    // then about 1.0559, and 10 / 1.0559 = 9.4706.
    EXPECT_NEAR(d.de00.data[0], 9.4705785636, 1e-9);
    EXPECT_EQ(d.dc00.data[0], 0);
    // kL = 2 halves the lightness term before squaring
    d = deltae2000(one_colour(50, 0, 0), one_colour(60, 0, 0), {2, 1, 1});
    EXPECT_NEAR(d.de00.data[0], 9.4705785636 / 2, 1e-9);
    // no lightness difference: both results agree
    d = deltae2000(one_colour(50, 2.6772, -79.7751), one_colour(50, 0, -82.7485));
    // The first published pair, 2.0425 in the table, with more digits.
    EXPECT_NEAR(d.de00.data[0], 2.042460, 1e-6);
    EXPECT_DOUBLE_EQ(d.dc00.data[0], d.de00.data[0]);

    struct Case {
        std::array<double, 3> ref, meas;
        double de00;
    };
    const Case cases[] = {
        {{50, 30, 40}, {55, 35, 35}, 6.8240993053},
        {{50, 30, 30}, {48, 25, 36}, 5.7896129495},
        {{50, -20, -20}, {52, -25, -15}, 4.9464000550},
        {{10, 5, -5}, {12, 3, -8}, 4.0299066521},
    };
    for (const Case& c : cases) {
        const ColorArray r = one_colour(c.ref[0], c.ref[1], c.ref[2]);
        const ColorArray m = one_colour(c.meas[0], c.meas[1], c.meas[2]);
        EXPECT_NEAR(deltae2000(r, m).de00.data[0], c.de00, 1e-9);
        EXPECT_NEAR(colorerr(m, r, kCIEDE2000).Delta_E.data[0], c.de00, 1e-9);
    }
}

TEST(Deltae2000, OneColourAgainstManyAndArgumentErrors) {
    const ColorArray ref = pair_list(true), sample = pair_list(false);
    // rows_of counts from 1 and includes both ends, so this is the first sample alone.
    const ColorArray one = rows_of(sample, 1, 1);
    // a single sample row against K standards, and (for colorerr) a single standard row
    const DeltaE2000 many_std = deltae2000(ref, one);
    const DeltaE2000 many_samples = deltae2000(one, ref);
    ASSERT_EQ(many_std.de00.cols, 34);
    ASSERT_EQ(many_samples.de00.cols, 34);
    for (int i = 0; i < 34; ++i) {
        const ColorArray ri = rows_of(ref, i + 1, i + 1);
        // The single row is paired with each row of the other list, so entry i must equal a call
        // with that row alone.
        EXPECT_DOUBLE_EQ(many_std.de00.data[i], deltae2000(ri, one).de00.data[0]);
        EXPECT_DOUBLE_EQ(many_samples.de00.data[i], deltae2000(one, ri).de00.data[0]);
    }

    struct ErrorCase {
        ColorArray std, sample;
        std::vector<double> klch;
        // Compared as a whole with the logged line, so the two blanks before "vector" count.
        const char* message;
    };
    // In order: the row counts differ, the channel counts differ, both match but with four
    // channels, and the weights number two and then none. In the third case the sizes agree, yet
    // the colours must still be refused.
    const ErrorCase errors[] = {
        {ColorArray(2, 1, 3, 50.0), ColorArray(3, 1, 3, 50.0), {1, 1, 1},
         "deltaE00: Standard and Sample sizes do not match"},
        {ColorArray(2, 1, 3, 50.0), ColorArray(2, 1, 4, 50.0), {1, 1, 1},
         "deltaE00: Standard and Sample sizes do not match"},
        {ColorArray(2, 1, 4, 50.0), ColorArray(2, 1, 4, 50.0), {1, 1, 1},
         "deltaE00: Standard and Sample Lab vectors should be Kx3: size = 2 4"},
        {ColorArray(2, 1, 3, 50.0), ColorArray(2, 1, 3, 50.0), {1, 1},
         "deltaE00: KLCH must be a 1x3  vector"},
        {ColorArray(2, 1, 3, 50.0), ColorArray(2, 1, 3, 50.0), {},
         "deltaE00: KLCH must be a 1x3  vector"},
    };
    for (const ErrorCase& e : errors) {
        // Made anew for each case, so that it holds the message of this call alone.
        LogCapture log;
        const DeltaE2000 d = deltae2000(e.std, e.sample, e.klch);
        EXPECT_TRUE(d.de00.empty() && d.dc00.empty()) << e.message;
        EXPECT_EQ(log.lines(), std::vector<std::string>{e.message});
    }
}

// CIE94 and CMC weights from the reference colour, worked by hand.
TEST(Colorerr, HandWorkedCie94AndCmc) {
    struct Case {
        std::array<double, 3> ref, meas;
        // The dc values combine chroma and hue, and the de values add lightness in quadrature. For
        // the first case under CIE94, dL is 5 with weight 1, so sqrt(4.0334^2 + 5^2) = 6.4240. For
        // the last under CMC, dL is 2 and SL is 0.511, so sqrt(4.4021^2 + (2 / 0.511)^2) = 5.8904.
        double dc94, de94, dccmc, decmc;
    };
    const Case cases[] = {
        {{50, 30, 40}, {55, 35, 35}, 4.0333583537, 6.4240158476, 7.3703459016, 8.6850024595},
        // hue 45 degrees: T = 0.36 + |0.4 cos 80|
        {{50, 30, 30}, {48, 25, 36}, 4.7199143516, 5.1261673292, 7.5440438603, 7.7646481445},
        // hue 225 degrees, inside 164..345: T = 0.56 + |0.2 cos 393|
        {{50, -20, -20}, {52, -25, -15}, 4.9418173505, 5.3311873655, 4.9504558569, 5.2805469634},
        // L* below 16: SL = 0.511
        {{10, 5, -5}, {12, 3, -8}, 3.1782755837, 3.7551878363, 4.4020936308, 5.8904157002},
    };
    for (const Case& c : cases) {
        const ColorArray r = one_colour(c.ref[0], c.ref[1], c.ref[2]);
        const ColorArray m = one_colour(c.meas[0], c.meas[1], c.meas[2]);
        const ColourDifference d94 = colorerr(m, r, kCIE94), dcmc = colorerr(m, r, kCMC);
        EXPECT_NEAR(d94.Delta_C.data[0], c.dc94, 1e-9);
        EXPECT_NEAR(d94.Delta_E.data[0], c.de94, 1e-9);
        EXPECT_NEAR(dcmc.Delta_C.data[0], c.dccmc, 1e-9);
        EXPECT_NEAR(dcmc.Delta_E.data[0], c.decmc, 1e-9);
    }
}

TEST(Colorerr, LightnessOnlyAndIdenticalColours) {
    struct Case {
        int nce;
        std::array<double, 3> ref;
        // Added to the reference lightness. It may be negative, while the expected difference is a
        // size and stays positive.
        double dL;
        double delta_e;
    };
    // CMC lightness weight for a reference at L* = 50: 2.04875 / 1.8825, about 1.0883, so a step
    // of 7 gives about 6.432. At L* = 10 the fixed 0.511 applies instead, and a step of 3 gives
    // about 5.871.
    const double sl50 = 0.040975 * 50 / (1 + 0.01765 * 50);
    const Case cases[] = {
        {kCIE76, {50, 20, -10}, 7, 7},
        {kCIE94, {50, 20, -10}, -7, 7},  // lightness weight 1
        {kCMC, {50, 20, -10}, 7, 7 / sl50},
        {kCMC, {10, 20, -10}, 3, 3 / 0.511},  // reference below L* 16
        {kCIEDE2000, {50, 0, 0}, 10, 9.4705785636},
    };
    for (const Case& c : cases) {
        const ColorArray r = one_colour(c.ref[0], c.ref[1], c.ref[2]);
        const ColorArray m = one_colour(c.ref[0] + c.dL, c.ref[1], c.ref[2]);
        const ColourDifference d = colorerr(m, r, c.nce);
        EXPECT_NEAR(d.Delta_E.data[0], c.delta_e, 1e-9) << "formula " << c.nce;
        EXPECT_NEAR(d.Delta_C.data[0], 0, 1e-12) << "formula " << c.nce;
    }
    ColorArray image(3, 4, 3);
    // The values run from -20 to 28, so negative numbers take part too. The exact comparison with
    // zeros below also rules out NaN, which equals nothing.
    for (size_t i = 0; i < image.size(); ++i) image.data[i] = static_cast<double>(i % 17) * 3 - 20;
    for (int nce = 1; nce <= 4; ++nce) {
        const ColourDifference d = colorerr(image, image, nce);
        EXPECT_EQ(d.Delta_E, zeros(3, 4)) << nce;
        EXPECT_EQ(d.Delta_C, zeros(3, 4)) << nce;
    }
}

TEST(Colorerr, NeutralReferenceInCmc) {
    // C* = 0: F = 0 and SH = SC = 0.638; a pure chroma step of 2 gives 2 / 0.638
    const ColourDifference d = colorerr(one_colour(50, 0, 2), one_colour(50, 0, 0), kCMC);
    EXPECT_NEAR(d.Delta_C.data[0], 2 / 0.638, 1e-12);
    // with a lightness step as well
    const double sl = 0.040975 * 50 / (1 + 0.01765 * 50);
    const ColourDifference e = colorerr(one_colour(55, 1, 1), one_colour(50, 0, 0), kCMC);
    // The reference has no chroma, so sqrt(1 + 1) is wholly a chroma step. The two parts are 5 /
    // 1.0883 = 4.594 and 1.4142 / 0.638 = 2.217, which together give about 5.101.
    EXPECT_NEAR(e.Delta_E.data[0], std::hypot(5 / sl, std::sqrt(2.0) / 0.638), 1e-12);
}

// Rounding can make the hue term slightly negative; the results then stay real (0), not NaN.
TEST(Colorerr, RoundingNeverGivesNaN) {
    const ColorArray ref = one_colour(50, 10, 0);
    // The lightness step of 50 makes the squared total 2500, beside which the squared chroma step
    // of 1e-18 is lost in a double. Taking 2500 and then 1e-18 away from that total leaves about
    // -1e-18, whose square root would be NaN.
    const ColorArray meas = one_colour(100, 10 + 1e-9, 0);
    for (int nce = 1; nce <= 4; ++nce) {
        const ColourDifference d = colorerr(meas, ref, nce);
        EXPECT_FALSE(std::isnan(d.Delta_C.data[0])) << nce;
        EXPECT_FALSE(std::isnan(d.Delta_E.data[0])) << nce;
        // The real chroma step is 1e-9, so the result need not be exactly 0.
        EXPECT_NEAR(d.Delta_C.data[0], 0, 1e-8) << nce;
    }
}

TEST(Colorerr, ShapesAndSingleReference) {
    ColorArray meas(2, 3, 3), ref(2, 3, 3);
    for (size_t i = 0; i < 6; ++i) {
        double* m = meas.pixel(i);
        double* r = ref.pixel(i);
        m[0] = 40 + 3 * i, m[1] = 10 - 4 * i, m[2] = 2 * i;
        r[0] = 45 + i, r[1] = 12 - 3 * i, r[2] = -5 + i;
    }
    const ColorArray single = one_colour(50, 5, -5);
    for (int nce = 1; nce <= 4; ++nce) {
        const ColourDifference img = colorerr(meas, ref, nce);
        ASSERT_EQ(img.Delta_E.rows, 2);
        ASSERT_EQ(img.Delta_E.cols, 3);
        // a list gives one value per colour, in column order of the image
        const ColourDifference lst = colorerr(to_list(meas), to_list(ref), nce);
        ASSERT_EQ(lst.Delta_E.rows, 6);
        ASSERT_EQ(lst.Delta_E.cols, 1);
        // to_list puts the image result into column order, which makes it comparable with the
        // result of the listed inputs.
        EXPECT_EQ(lst.Delta_E, to_list(img.Delta_E)) << nce;
        // an image against a list of its colours in column order pairs the same colours
        EXPECT_EQ(colorerr(meas, to_list(ref), nce).Delta_C, img.Delta_C) << nce;
        // one reference colour against every measured one
        const ColourDifference one = colorerr(meas, single, nce);
        for (size_t i = 0; i < 6; ++i) {
            const double* m = meas.pixel(i);
            // Entry i follows the storage order of meas, as pixel(i) does, and must be exactly
            // what a separate call for that colour gives.
            EXPECT_EQ(one.Delta_E.data[i],
                      colorerr(one_colour(m[0], m[1], m[2]), single, nce).Delta_E.data[0])
                << nce;
        }
    }
    LogCapture log;
    // Four references for six colours are neither a single one nor a match, so no pairing exists.
    EXPECT_TRUE(colorerr(meas, rows_of(to_list(ref), 1, 4), 1).Delta_E.empty());
    // Formulas run from 1 to 4; 5 and 0 lie just outside.
    EXPECT_TRUE(colorerr(meas, ref, 5).Delta_E.empty());
    EXPECT_TRUE(colorerr(meas, ref, 0).Delta_C.empty());
}

}  // namespace
}  // namespace cw
