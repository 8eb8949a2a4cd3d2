#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/numerics/fft.h"
#include "platform/numerics/hsv.h"

namespace cw {
namespace {

TEST(Hsv, HexconeValuesOfKnownColours) {
    struct Case {
        const char* what;
        double r, g, b, h, s, v;
    };
    const Case cases[] = {
        {"red", 1, 0, 0, 0, 1, 1},
        {"yellow", 1, 1, 0, 1.0 / 6, 1, 1},
        {"cyan (green and blue tie)", 0, 1, 1, 0.5, 1, 1},
        {"magenta", 1, 0, 1, 5.0 / 6, 1, 1},
        {"dark orange", 0.5, 0.25, 0, 1.0 / 12, 1, 0.5},
        {"grey", 0.4, 0.4, 0.4, 0, 0, 0.4},
        {"black", 0, 0, 0, 0, 0, 0},
        // outside the cube: a negative channel gives a saturation above 1
        {"negative green", 1, -0.5, 0, 17.0 / 18, 1.5, 1},
        {"above 1", 2, 1, 1, 0, 0.5, 2},
    };
    for (const auto& c : cases) {
        const ColorArray hsv = rgb2hsv(list_of({{c.r, c.g, c.b}}));
        EXPECT_NEAR(hsv(0, 0, 0), c.h, 1e-15) << c.what;
        EXPECT_NEAR(hsv(0, 0, 1), c.s, 1e-15) << c.what;
        EXPECT_NEAR(hsv(0, 0, 2), c.v, 1e-15) << c.what;
        const ColorArray rgb = hsv2rgb(hsv);
        EXPECT_NEAR(rgb(0, 0, 0), c.r, 1e-15) << c.what;
        EXPECT_NEAR(rgb(0, 0, 1), c.g, 1e-15) << c.what;
        EXPECT_NEAR(rgb(0, 0, 2), c.b, 1e-15) << c.what;
    }
}

TEST(Hsv, RoundTripWithoutClippingAndHueWrapping) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-0.3, 1.3);
    ColorArray rgb(20, 30, 3);
    for (double& v : rgb.data) v = u(rng);
    const ColorArray back = hsv2rgb(rgb2hsv(rgb));
    ASSERT_TRUE(back.same_shape(rgb));
    for (size_t i = 0; i < rgb.size(); ++i) EXPECT_NEAR(back.data[i], rgb.data[i], 1e-12);

    // a hue of 1 or 1.25 is the hue of 0 or 0.25
    const ColorArray wrapped = hsv2rgb(list_of({{1, 1, 1}, {1.25, 0.5, 1}, {-0.75, 0.5, 1}}));
    const ColorArray plain = hsv2rgb(list_of({{0, 1, 1}, {0.25, 0.5, 1}, {0.25, 0.5, 1}}));
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(wrapped.data[i], plain.data[i], 1e-15);

    EXPECT_TRUE(rgb2hsv(ColorArray(2, 1, 4)).empty());
    EXPECT_TRUE(hsv2rgb(ColorArray(2, 1, 2)).empty());
}

TEST(Fft, HandWorkedTransformAndNaiveDft) {
    const std::vector<Complex> X = fft(std::vector<double>{1, 2, 3, 4});
    const std::vector<Complex> expected = {{10, 0}, {-2, 2}, {-2, 0}, {-2, -2}};
    ASSERT_EQ(X.size(), 4u);
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(std::abs(X[k] - expected[k]), 0, 1e-14) << k;

    // a prime length against the defining sum
    const std::vector<Complex> x = {{1, 0}, {0.5, -1}, {-2, 0.25}, {0, 3}, {4, 4}, {-1, 0}, {2, -2}};
    const std::vector<Complex> Y = fft(x);
    const size_t n = x.size();
    for (size_t k = 0; k < n; ++k) {
        Complex sum = 0;
        for (size_t j = 0; j < n; ++j)
            sum += x[j] * std::polar(1.0, -2 * std::numbers::pi * double(k * j) / double(n));
        EXPECT_NEAR(std::abs(Y[k] - sum), 0, 1e-12) << k;
    }
    EXPECT_TRUE(fft(std::vector<Complex>{}).empty());
    EXPECT_TRUE(ifft({}).empty());
}

TEST(Fft, RoundTripsAtTheLengthsInUse) {
    std::mt19937 rng(11);
    std::normal_distribution<double> g;
    for (size_t n : {size_t{1}, size_t{1000}, size_t{65536}}) {
        std::vector<double> x(n);
        for (double& v : x) v = g(rng);
        const std::vector<Complex> back = ifft(fft(x));
        ASSERT_EQ(back.size(), n);
        double worst = 0;
        for (size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(back[i] - x[i]));
        EXPECT_LT(worst, 1e-12) << n;
    }
    // magnitude of the inverse of the magnitude: a real, even spectrum
    const std::vector<double> m = magnitudes(ifft({{3, 4}, {0, 0}}));
    EXPECT_DOUBLE_EQ(m[0], 2.5);
    EXPECT_DOUBLE_EQ(m[1], 2.5);
}

}  // namespace
}  // namespace cw
