#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "image_input/periodicity.h"
#include "platform/core/log.h"

namespace cw {
namespace {

// A row of `period` random 12-bit samples repeated, with a little noise on every sample: the
// shape of a headerless sensor dump read with the wrong width.
std::vector<double> repeated_rows(size_t period, size_t n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> row_value(200, 3800), noise(-30, 30);
    std::vector<double> row(period);
    for (double& v : row) v = std::round(row_value(rng));
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = row[i % period] + std::round(noise(rng));
    return out;
}

// The lag profile of rows of 1234 samples at chosen lags, as first computed with a radix-2
// transform of our own: the transform behind it may change, the profile may not.
TEST(Periodicity, TheLagProfileKeepsItsValues) {
    const auto p = periodicity(repeated_rows(1234, 100000));
    ASSERT_TRUE(p);
    const struct {
        size_t lag;
        double value;
    } known[] = {{0, 17737.513497814289}, {1, 13515.426635737949}, {617, 809.18966794847233},
                 {1234, 9738.8423645010662}, {2468, 8031.7298553167784}, {5000, 178.53069799356649},
                 {16383, 50.630750882688815}};
    for (const auto& k : known) EXPECT_NEAR(p->profile[k.lag], k.value, 1e-9 * k.value) << k.lag;
    double sum = 0;
    for (double v : p->profile) sum += v;
    EXPECT_NEAR(sum, 2473850.1777818352, 1e-9 * sum);
}

TEST(Periodicity, FindsTheRowLength) {
    for (size_t period : {640u, 1234u, 4000u}) {
        SCOPED_TRACE(period);
        const auto p = periodicity(repeated_rows(period, 100000));
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->kperiod);
        EXPECT_EQ(*p->kperiod, int(period));
        EXPECT_EQ(p->profile.size(), kPeriodLags);
        EXPECT_EQ(p->stretch.size(), kPeriodScan);
    }
}

TEST(Periodicity, TheStretchComesFromTheMiddle) {
    const struct {
        size_t n, first;
    } cases[] = {{100000, 33616}, {32770, 1}, {32771, 1}, {32772, 2}};
    for (const auto& c : cases) {
        // A ramp: the stretch, once its mean is removed, tells where it began only through
        // the mean, so the ramp is checked through its first value before smoothing.
        std::vector<double> ramp(c.n);
        for (size_t i = 0; i < c.n; ++i) ramp[i] = double(i + 1);
        const auto p = periodicity(ramp);
        ASSERT_TRUE(p) << c.n;
        EXPECT_EQ(p->first, c.first) << c.n;
        // Mean removed, then smoothed: the middle of a ramp stays on the ramp.
        EXPECT_NEAR(p->stretch[kPeriodScan / 2], 0.5, 1e-6) << c.n;
    }
    EXPECT_FALSE(periodicity(std::vector<double>(32769, 1.0)));
    EXPECT_FALSE(periodicity({}));
}

TEST(Periodicity, DiagnosticConsoleLines) {
    LogCapture console;
    periodicity_diagnostic(repeated_rows(640, 70000));
    EXPECT_EQ(console.lines(), std::vector<std::string>{"640 is the most likely periodicity."});
    console.clear();
    periodicity_diagnostic(std::vector<double>(50000, 1000.0));  // nothing repeats
    EXPECT_EQ(console.lines(), std::vector<std::string>{"No periodicity found."});
    console.clear();
    periodicity_diagnostic(std::vector<double>(1000, 1.0));
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"Too few samples for the periodicity diagnostic: 1000"});
}

TEST(Periodicity, PlotTexts) {
    const PeriodicityPlotTexts t = periodicity_plot_texts(640);
    EXPECT_EQ(t.signal_title, "Original signal: See the Periodicity plot for a clearer measurement.");
    EXPECT_EQ(t.profile_title,
              "Periodicity plot: Periodicity is first major peak location (above 0):  640 most likely");
    EXPECT_EQ(t.profile_xlabel, "Zoom in (several times if needed) to see exact peak location:  ");
    EXPECT_EQ(t.period_text, "Most likely periodicity:  640");
    EXPECT_EQ(t.hint_text, "(Try this number for Width in pixels.)");
}

}  // namespace
}  // namespace cw
