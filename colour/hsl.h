// Device RGB and HSL (hue as a fraction of a turn, saturation, lightness), all in 0..1.
//
// Both take a list (N x 1 x 3) or an image (rows x cols x 3) and return the same shape; they
// do not clip. Any other channel count prints "RGB values must have three rows" on the
// console and gives an empty result.
#pragma once

#include "platform/core/array.h"

namespace cw {

ColorArray hsl2rgb(const ColorArray& hsl);
ColorArray rgb2hsl(const ColorArray& rgb);

// One RGB channel of the HSL model from the two intermediate values m1, m2 and a hue in
// degrees already shifted for the channel (used by hsl2rgb).
double hue2rgb(double m1, double m2, double h);

}  // namespace cw
