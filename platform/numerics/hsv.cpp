/*
 * Both conversions work pixel by pixel into a new array and share no state. A pixel that cannot be
 * converted becomes NaN in all three channels while the others carry on. Hue is handled in sixths
 * of a turn, the whole part choosing the sector and the fraction the position inside it.
 */
#include "platform/numerics/hsv.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cw {

ColorArray rgb2hsv(const ColorArray& rgb) {
    if (rgb.chans != 3) return {};
    ColorArray out(rgb.rows, rgb.cols, 3);
    for (size_t i = 0, n = rgb.pixels(); i < n; ++i) {
        const double* p = rgb.pixel(i);
        double* o = out.pixel(i);
        const double r = p[0], g = p[1], b = p[2];
        if (std::isnan(r) || std::isnan(g) || std::isnan(b)) {
            o[0] = o[1] = o[2] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        const double v = std::max({r, g, b});
        const double delta = v - std::min({r, g, b});
        double h = 0;
        // A grey keeps hue 0, which also avoids dividing by a zero delta.
        if (delta != 0) {
            if (b == v)
                h = 4 + (r - g) / delta;
            else if (g == v)
                h = 2 + (b - r) / delta;
            else
                h = (g - b) / delta;
            h /= 6;
            // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, wrapped to about
            // 0.917.
            if (h < 0) h += 1;
        }
        o[0] = h;
        o[1] = v != 0 ? delta / v : 0;
        o[2] = v;
    }
    return out;
}

ColorArray hsv2rgb(const ColorArray& hsv) {
    if (hsv.chans != 3) return {};
    ColorArray out(hsv.rows, hsv.cols, 3);
    for (size_t i = 0, n = hsv.pixels(); i < n; ++i) {
        const double* p = hsv.pixel(i);
        double* o = out.pixel(i);
        const double h6 = 6 * p[0], s = p[1], v = p[2];
        // An infinite hue has no sector, so it counts as NaN too.
        if (!std::isfinite(h6) || std::isnan(s) || std::isnan(v)) {
            o[0] = o[1] = o[2] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        const double k = std::floor(h6);
        const double f = h6 - k;
        const double lo = v * (1 - s), down = v * (1 - s * f), up = v * (1 - s * (1 - f));
        // Reducing before the cast keeps huge hues within int. fmod keeps the sign, hence the 6
        // added next: hue -0.1 gives k = -1, f = 0.4, sector 5, the same as hue 0.9.
        int sector = static_cast<int>(std::fmod(k, 6.0));
        if (sector < 0) sector += 6;
        switch (sector) {
            case 0: o[0] = v; o[1] = up; o[2] = lo; break;
            case 1: o[0] = down; o[1] = v; o[2] = lo; break;
            case 2: o[0] = lo; o[1] = v; o[2] = up; break;
            case 3: o[0] = lo; o[1] = down; o[2] = v; break;
            case 4: o[0] = up; o[1] = lo; o[2] = v; break;
            default: o[0] = v; o[1] = lo; o[2] = down; break;
        }
    }
    return out;
}

}  // namespace cw
