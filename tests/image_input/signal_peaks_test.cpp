#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "image_input/signal_peaks.h"

namespace cw {
namespace {

using V = std::vector<double>;

void expect_near(const V& got, const V& want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "at " << i;
}

// The weights show as the response to a single spike.
V weights_of(int nwin, int n = 15) {
    V spike(n, 0.0);
    spike[n / 2] = 1;
    const V out = smooths(spike, nwin);
    V w;
    for (double x : out)
        if (x > 1e-12) w.push_back(x);
    return w;
}

TEST(Smooths, SineWindowWeights) {
    expect_near(weights_of(2), {0.2929, 0.4142, 0.2929}, 5e-5);
    expect_near(weights_of(3), {0.2929, 0.4142, 0.2929}, 5e-5);
    expect_near(weights_of(7), {0.0761, 0.1407, 0.1838, 0.1989, 0.1838, 0.1407, 0.0761}, 5e-5);
    expect_near(weights_of(6), weights_of(7), 1e-15);
}

TEST(Smooths, ShortWindowsConstantsAndEnds) {
    const V x = {3, 1, 4, 1, 5, 9, 2, 6};
    EXPECT_EQ(smooths(x, 0), x);
    EXPECT_EQ(smooths(x, 1), x);
    EXPECT_EQ(smooths(x, -4), x);
    for (int w : {2, 3, 7, 31}) {
        expect_near(smooths(V(10, 2.5), w), V(10, 2.5), 1e-12);
        expect_near(smooths(V{7.0}, w), V{7.0}, 1e-12);
    }
    // The ends repeat the first and last samples: weights 0.2929, 0.4142, 0.2929.
    const V y = smooths({0, 0, 0, 10}, 3);
    EXPECT_NEAR(y[3], 10 * (0.4142 + 0.2929), 1e-3);
    EXPECT_NEAR(y[2], 10 * 0.2929, 1e-3);
    EXPECT_EQ(smooths(x, 7).size(), x.size());
}

TEST(PkPoslocs, PeaksAndPlateaus) {
    const struct {
        V signal;
        double thresh;
        V want;
    } cases[] = {
        {{0, 0, 1, 3, 3, 1, 0, 0}, 0.5, {4.5}},
        {{0, 0, 1, 3, 3, 3, 1, 0, 0}, 0.5, {4.5, 5.5}},
        {{0, 0, 0, 5, 0, 0, 0}, 0.5, {4}},
        {{0, 0, 0, 5, 0, 0, 0}, 5, {0}},          // equal to the threshold: no peak
        {{0, 5, 0, 0, 0, 0, 0}, 0.5, {0}},        // sample 2 is never a peak
        {{0, 0, 0, 0, 0, 5, 0}, 0.5, {0}},        // nor N - 1
        {{0, 1, 5, 1}, 0.5, {0}},                 // fewer than 5 samples
        {{0, 1, 2, 3, 4, 5, 6}, -1, {0}},         // a ramp has none
        {{0, 0, 4, 0, 0, 2, 0, 0}, 1, {3, 6}},
    };
    for (const auto& c : cases) expect_near(pk_poslocs(c.signal, c.thresh), c.want, 1e-12);
}

TEST(Exactpk, VertexAndHeight) {
    const struct {
        V arr, loc, exloc, examp;
    } cases[] = {
        {{0, 3, 4, 3, 0}, {3}, {3}, {4}},
        {{0, 2, 4, 3, 0}, {3}, {3.1667}, {4.0301}},
        {{1, 2, 3, 4, 5}, {3}, {4}, {4}},  // flat curvature: a whole step, window moved down
        {{0, 1, 1, 0}, {2}, {2.5}, {1.125}},
        {{5, 4, 3, 2, 1}, {1}, {0}, {6}},  // the first sample: the vertex search starts at 2
    };
    for (const auto& c : cases) {
        const ExactPeaks p = exactpk(c.arr, c.loc);
        expect_near(p.exloc, c.exloc, 5e-5);
        expect_near(p.examp, c.examp, 5e-5);
    }
}

TEST(PkPoslocs, FindsTheTruePeakOfASampledCurve) {
    // A smooth bump sampled off its centre: the refined position lies within a tenth of a
    // sample of the true one.
    V x(40);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::exp(-std::pow((double(i + 1) - 17.3) / 3.0, 2));
    const V p = pk_poslocs(x, 0.5);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0], 17.3, 0.1);
}

TEST(PkPoslocs, PeaksOfASmoothedPeriodicSignalFollowItsPeriod) {
    // A slightly noisy cosine, smoothed as the periodicity diagnostic smooths: one peak per
    // period, found between the samples where the period puts it.
    const double period = 12.7, first = 8.4;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-0.01, 0.01);
    V x(200);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::cos(2 * std::numbers::pi * (double(i + 1) - first) / period) + noise(rng);
    const V p = pk_poslocs(smooths(x, 7), 0.3);
    ASSERT_EQ(p.size(), 15u);  // first + 14 periods is the last before sample N - 2
    for (size_t k = 0; k < p.size(); ++k) EXPECT_NEAR(p[k], first + double(k) * period, 0.05) << k;
}

}  // namespace
}  // namespace cw
