/*
 * Converts between RGB and HSL pixel by pixel, after a shared check for three channels. hsl2rgb
 * derives two levels from saturation and lightness and lets hue2rgb place each channel between
 * them by hue; rgb2hsl works in parallel and takes saturation and lightness from the header's
 * inline function.
 */
#include "colour/hsl.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/parallel.h"

namespace cw {

namespace {

bool three_channels(const ColorArray& a) {
    if (a.chans == 3) return true;
    log_line("RGB values must have three rows");
    return false;
}

}  // namespace

double hue2rgb(double m1, double m2, double h) {
    double t = h / 360;
    // One wrap, not a modulo: t = 1 stays 1 (and lands on m1 below, as t = 0 would).
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    // Over one turn the channel climbs from m1 to m2, holds, falls back by two thirds, then rests
    // at m1.
    if (t < 1.0 / 6) return m1 + (m2 - m1) * t * 6;
    if (t < 0.5) return m2;
    if (t < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - t) * 6;
    return m1;
}

ColorArray hsl2rgb(const ColorArray& hsl) {
    if (!three_channels(hsl)) return {};
    ColorArray out(hsl.rows, hsl.cols, 3);
    for (size_t i = 0, n = hsl.pixels(); i < n; ++i) {
        const double* p = hsl.pixel(i);
        double* o = out.pixel(i);
        const double h = 360 * p[0], S = p[1], L = p[2];
        if (S == 0) {
            o[0] = o[1] = o[2] = L;
            continue;
        }
        // For hue 0.25, S = 1, L = 0.5 the levels are 1 and 0, and the shifted hues 210, 90 and
        // -30 give (0.5, 1, 0).
        const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
        const double m1 = 2 * L - m2;
        o[0] = hue2rgb(m1, m2, h + 120);
        o[1] = hue2rgb(m1, m2, h);
        o[2] = hue2rgb(m1, m2, h - 120);
    }
    return out;
}

ColorArray rgb2hsl(const ColorArray& rgb) {
    if (!three_channels(rgb)) return {};
    ColorArray out(rgb.rows, rgb.cols, 3);
    // Photographs run to millions of pixels: split among a few threads.
    parallel_parts(static_cast<int>(rgb.pixels()), 1 << 16, [&](int first, int end) {
        // Each part writes only its own pixels, so no locking is needed.
        for (size_t i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i) {
            const double R = rgb.pixel(i)[0], G = rgb.pixel(i)[1], B = rgb.pixel(i)[2];
            double* o = out.pixel(i);
            const SatLight sl = saturation_lightness(R, G, B);
            double H = 0;
            // A non-zero S implies a non-zero delta, so the divisions are defined; greys keep hue
            // 0.
            if (sl.S != 0) {
                const double mx = std::max({R, G, B}), delta = mx - std::min({R, G, B});
                // Later rules win at ties; the tied values agree.
                if (mx == R) H = (G - B) / delta;
                if (mx == G) H = 2 + (B - R) / delta;
                if (mx == B) H = 4 + (R - G) / delta;
                H *= 60;
                // Only the red rule can go negative, when blue exceeds green.
                if (H < 0) H += 360;
                H /= 360;
            }
            o[0] = H;
            o[1] = sl.S;
            o[2] = sl.L;
        }
    });
    return out;
}

}  // namespace cw
