// Device RGB and HSL (hue as a fraction of a turn, saturation, lightness), all in 0..1.
//
// Both take a list (N x 1 x 3) or an image (rows x cols x 3) and return the same shape; they
// do not clip. Any other channel count prints "RGB values must have three rows" on the
// console and gives an empty result.
#pragma once

#include <algorithm>

#include "platform/core/array.h"

namespace cw {

ColorArray hsl2rgb(const ColorArray& hsl);
ColorArray rgb2hsl(const ColorArray& rgb);

// Saturation and lightness of one RGB colour, as rgb2hsl gives them (for code that needs
// only these two of a large picture).
struct SatLight {
    double S, L;
};
inline SatLight saturation_lightness(double R, double G, double B) {
    const double mx = std::max({R, G, B}), mn = std::min({R, G, B});
    const double sum = mx + mn, L = sum / 2;
    if (mx == mn) return {0, L};
    return {L <= 0.5 ? (mx - mn) / sum : (mx - mn) / (2 - sum), L};
}

// One RGB channel of the HSL model from the two intermediate values m1, m2 and a hue in
// degrees already shifted for the channel (used by hsl2rgb).
double hue2rgb(double m1, double m2, double h);

}  // namespace cw
