// The synthetic target as the program builds it, for drawings that read its colours: hue
// across every hue zone, lightness (S zones) or saturation (L zones) falling down the rows,
// and the grey ramp from white to black.
#pragma once

#include "colour/hsl.h"
#include "platform/core/array.h"

namespace cw::test {

// A 256 x 256 hue zone: saturation `fixed` with lightness down the rows, or with
// `lightness_fixed` lightness `fixed` with saturation down the rows.
inline ColorArray hue_zone_rgb(double fixed, bool lightness_fixed) {
    ColorArray hsl(256, 256, 3);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            const double down = 1 - r / 255.0;
            hsl(r, c, 0) = c / 255.0;
            hsl(r, c, 1) = lightness_fixed ? down : fixed;
            hsl(r, c, 2) = lightness_fixed ? fixed : down;
        }
    return hsl2rgb(hsl);
}

inline ColorArray synthetic_target(double satvar = 1, double lightvar = 0.5) {
    ColorArray t(256, 1088, 3);
    set_cols(t, 1, hue_zone_rgb(1, false));
    set_cols(t, 257, hue_zone_rgb(0.5, true));
    for (int r = 0; r < 256; ++r)
        for (int c = 513; c <= 576; ++c)
            for (int k = 0; k < 3; ++k) t(r, c - 1, k) = 1 - r / 255.0;
    set_cols(t, 577, hue_zone_rgb(satvar, false));
    set_cols(t, 833, hue_zone_rgb(lightvar, true));
    return t;
}

}  // namespace cw::test
