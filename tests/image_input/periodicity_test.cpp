#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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

ComplexVector naive_dft(const ComplexVector& x, int sign) {
    const size_t n = x.size();
    ComplexVector out(n);
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            out[k] += x[j] * std::polar(1.0, sign * 2 * std::numbers::pi * double(k * j) / double(n));
    return out;
}

TEST(Periodicity, Radix2MatchesTheDefinition) {
    std::mt19937 rng(3);
    std::normal_distribution<double> g;
    const FourierPair f = radix2_fourier();
    for (size_t n : {1u, 2u, 8u, 64u}) {
        ComplexVector x(n);
        for (auto& v : x) v = {g(rng), g(rng)};
        const ComplexVector X = f.fft(x), want = naive_dft(x, -1);
        ASSERT_EQ(X.size(), n);
        for (size_t k = 0; k < n; ++k) EXPECT_LT(std::abs(X[k] - want[k]), 1e-9) << n << " " << k;
        const ComplexVector back = f.ifft(X);
        for (size_t k = 0; k < n; ++k) EXPECT_LT(std::abs(back[k] - x[k]), 1e-12);
    }
    // The length the diagnostic uses survives a round trip.
    ComplexVector big(65536);
    for (auto& v : big) v = g(rng);
    const ComplexVector back = f.ifft(f.fft(big));
    double worst = 0;
    for (size_t i = 0; i < big.size(); ++i) worst = std::max(worst, std::abs(back[i] - big[i]));
    EXPECT_LT(worst, 1e-10);
    EXPECT_TRUE(f.fft(ComplexVector(12)).empty()) << "powers of two only";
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
