// RGB and HSV by the hexcone model, hue as a fraction of a turn.
//
// Values outside 0..1 are neither rejected nor clipped: a negative channel gives a saturation
// above 1, and such a saturation gives negative channels on the way back. Both take a list
// (N x 1 x 3) or an image (rows x cols x 3) and return the same shape; any other channel
// count gives an empty result.
#pragma once

#include "platform/core/array.h"

namespace cw {

// value = largest channel; saturation = (largest - smallest) / largest (0 where the largest
// is 0); hue from the channel that is largest (blue before green before red on ties),
// 0 for greys, in [0, 1).
ColorArray rgb2hsv(const ColorArray& rgb);

// Hue is taken modulo 1 (1 is red again, as 0 is).
ColorArray hsv2rgb(const ColorArray& hsv);

}  // namespace cw
