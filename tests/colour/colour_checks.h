// Small checks shared by the colour tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/core/array.h"

namespace cw::test {

// Pixel i of a (list or image, storage order) within tol of the expected channels.
template <size_t K>
void expect_pixel(const ColorArray& a, size_t i, const std::array<double, K>& expected,
                  double tol, const std::string& what = "") {
    ASSERT_GT(a.pixels(), static_cast<int>(i)) << what;
    ASSERT_GE(a.chans, static_cast<int>(K)) << what;
    for (size_t k = 0; k < K; ++k)
        EXPECT_NEAR(a.pixel(i)[k], expected[k], tol) << what << " pixel " << i << " channel " << k;
}

inline ColorArray one_colour(double c0, double c1, double c2) {
    return list_of({{c0, c1, c2}});
}

}  // namespace cw::test
