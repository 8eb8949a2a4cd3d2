/*
 * Computes colour differences between L*a*b* colours by four formulas, each giving a full
 * difference and one without the lightness term. Two functions do the work for a single pair of
 * colours: ciede2000, and cie94_or_cmc for the two formulas weighted by the reference alone.
 * colorerr_pixel picks the formula, and colorerr applies it over whole arrays after checking and
 * pairing them. deltae2000 goes straight to ciede2000, with its own checks and adjustable weights.
 * Nothing is shared between calls except constants.
 */
#include "colour/colour_difference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/log.h"

namespace cw {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double k25pow7 = 6103515625.0;  // 25^7
// cos and sin of 30, 6 and 63 degrees
const double kCos30 = std::cos(kPi / 6), kSin30 = std::sin(kPi / 6);
const double kCos6 = std::cos(kPi / 30), kSin6 = std::sin(kPi / 30);
const double kCos63 = std::cos(63 * kPi / 180), kSin63 = std::sin(63 * kPi / 180);

inline double pow7(double c) {
    const double c2 = c * c;
    return c2 * c2 * c2 * c;
}

// Rounding can push a sum that should be 0 slightly below it, where std::sqrt would give NaN.
// Anything not above 0, NaN included, gives 0.
inline double sqrt0(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

// de is the full difference, dc the one without lightness. PixelDifference holds the same two in
// the opposite order.
struct Pair {
    double de, dc;
};

// CIEDE2000 of one standard s against one sample p.
Pair ciede2000(const double* s, const double* p, double kL, double kC, double kH) {
    const double Cs = std::sqrt(s[1] * s[1] + s[2] * s[2]);
    const double Cp = std::sqrt(p[1] * p[1] + p[2] * p[2]);
    const double Cbar7 = pow7((Cs + Cp) / 2);
    // G stretches a* for weak colours: it is near 0.5 for greys, 0.146 at a mean chroma of 25, and
    // falls towards 0 for strong colours. Both colours share one G, taken from their mean chroma
    // before the stretch.
    const double G = 0.5 * (1 - std::sqrt(Cbar7 / (Cbar7 + k25pow7)));
    const double aps = (1 + G) * s[1], app = (1 + G) * p[1];
    const double Cps = std::sqrt(aps * aps + s[2] * s[2]);
    const double Cpp = std::sqrt(app * app + p[2] * p[2]);
    const double Cprod = Cps * Cpp;
    auto hue = [](double a, double b) {
        // Neutral colours get hue 0 explicitly because atan2 can return pi for signed zeros. The
        // mean hue below depends on this 0.
        if (a == 0 && b == 0) return 0.0;
        const double h = std::atan2(b, a);
        return h < 0 ? h + 2 * kPi : h;
    };
    const double hs = hue(aps, s[2]), hp = hue(app, p[2]);

    const double dL = p[0] - s[0];
    const double dC = Cpp - Cps;
    double dh = hp - hs;
    // Takes the shorter way round the circle: from 350 to 10 degrees the raw -340 becomes +20.
    if (dh > kPi) dh -= 2 * kPi;
    if (dh < -kPi) dh += 2 * kPi;
    if (Cprod == 0) dh = 0;
    const double dH = 2 * std::sqrt(Cprod) * std::sin(dh / 2);

    const double Lm = (s[0] + p[0]) / 2;
    const double Cm = (Cps + Cpp) / 2;
    double hm = (hs + hp) / 2;
    // The plain mean of hues more than half a turn apart lies on the wrong side. For 350 and 10
    // degrees, 180 becomes 0; for 10 and 200, 105 becomes -75 and then 285.
    if (std::fabs(hs - hp) > kPi) hm -= kPi;
    if (hm < 0) hm += 2 * kPi;
    // A colour without chroma has hue 0, so the sum is simply the other colour's hue. This must
    // come last to override the averaging above.
    if (Cprod == 0) hm = hs + hp;

    const double Lm50 = (Lm - 50) * (Lm - 50);
    const double SL = 1 + 0.015 * Lm50 / std::sqrt(20 + Lm50);
    const double SC = 1 + 0.045 * Cm;
    // T = 1 - 0.17 cos(h - 30) + 0.24 cos(2h) + 0.32 cos(3h + 6) - 0.20 cos(4h - 63), with
    // the multiple angles built from one cosine and sine (a third of the time of four cosines).
    const double c1 = std::cos(hm), s1 = std::sin(hm);
    const double c2 = c1 * c1 - s1 * s1, s2 = 2 * s1 * c1;
    const double c3 = c2 * c1 - s2 * s1, s3 = s2 * c1 + c2 * s1;
    const double c4 = c2 * c2 - s2 * s2, s4 = 2 * s2 * c2;
    // Angle-sum identities: cos(h - 30) is c1 * kCos30 + s1 * kSin30, while the plus in 3h + 6
    // turns the sign of the sine product to minus.
    const double T = 1 - 0.17 * (c1 * kCos30 + s1 * kSin30) + 0.24 * c2 +
                     0.32 * (c3 * kCos6 - s3 * kSin6) - 0.20 * (c4 * kCos63 + s4 * kSin63);
    const double SH = 1 + 0.015 * Cm * T;
    const double hdeg = hm * 180 / kPi;
    // The bell curve takes degrees but yields radians: 30 degrees at hue 275, about 11 degrees at
    // hue 300.
    const double dtheta = (kPi / 6) * std::exp(-((hdeg - 275) / 25) * ((hdeg - 275) / 25));
    const double Cm7 = pow7(Cm);
    const double RC = 2 * std::sqrt(Cm7 / (Cm7 + k25pow7));
    const double RT = -std::sin(2 * dtheta) * RC;

    const double l = dL / (kL * SL), c = dC / (kC * SC), h = dH / (kH * SH);
    // RC stays below 2 and the sine is at most sin 60, so RT stays within 1.74 in size. Below 2,
    // the cross term cannot make this sum negative except by rounding.
    const double chroma_hue = c * c + h * h + RT * c * h;
    return {sqrt0(l * l + chroma_hue), sqrt0(chroma_hue)};
}

// CIE94 (graphic-arts) and CMC 1:1, weights from the reference colour r; m is measured.
Pair cie94_or_cmc(const double* m, const double* r, int nce) {
    const double dL = m[0] - r[0], da = m[1] - r[1], db = m[2] - r[2];
    const double dE2 = dL * dL + da * da + db * db;
    const double Cr = std::sqrt(r[1] * r[1] + r[2] * r[2]);
    const double Cm = std::sqrt(m[1] * m[1] + m[2] * m[2]);
    const double dC = Cm - Cr;
    // The hue part is what remains of the squared distance after lightness and chroma, so no angle
    // is needed. For a, b of (3, 4) against (4, 3) at equal lightness, dE2 = 2 and dC = 0, leaving
    // dH2 = 2.
    const double dH2 = dE2 - dL * dL - dC * dC;  // may be slightly negative from rounding
    if (nce == kCIE94) {
        const double SC = 1 + 0.045 * Cr, SH = 1 + 0.015 * Cr;
        const double ch = (dC / SC) * (dC / SC) + dH2 / (SH * SH);
        return {sqrt0(dL * dL + ch), sqrt0(ch)};
    }
    // The two branches nearly meet: at 16 the fraction gives 0.5112.
    const double SL = r[0] < 16 ? 0.511 : 0.040975 * r[0] / (1 + 0.01765 * r[0]);
    const double SC = 0.0638 * Cr / (1 + 0.0131 * Cr) + 0.638;
    double h = std::atan2(r[2], r[1]) * 57.29577951308232;
    if (h < 0) h += 360;
    const double C4 = Cr * Cr * Cr * Cr;
    // F is 0 for a neutral reference, which makes SH equal SC and cancels the effect of its
    // meaningless hue; it nears 1 as chroma grows.
    const double F = std::sqrt(C4 / (C4 + 1900));
    constexpr double rad = 0.017453292519943295;
    const double T = (h >= 164 && h <= 345) ? 0.56 + std::fabs(0.2 * std::cos((h + 168) * rad))
                                            : 0.36 + std::fabs(0.4 * std::cos((h + 35) * rad));
    const double SH = SC * (F * T + 1 - F);
    const double ch = (dC / SC) * (dC / SC) + dH2 / (SH * SH);
    return {sqrt0((dL / SL) * (dL / SL) + ch), sqrt0(ch)};
}

// Colours of an array in column order (a list as it is).
ColorArray as_list(const ColorArray& a) { return a.cols == 1 ? a : to_list(a); }

// The column count is left out for lists: five colours read "5 3", a 4 by 6 image "4 6 3".
std::string size_text(const ColorArray& a) {
    std::string t = std::to_string(a.rows);
    if (a.cols != 1) t.append(" ").append(std::to_string(a.cols));
    t.append(" ").append(std::to_string(a.chans));
    return t;
}

}  // namespace

DeltaE2000 deltae2000(const ColorArray& Labstd, const ColorArray& Labsample,
                      const std::vector<double>& KLCH) {
    // Flattening comes before the size check, so images are accepted, and two of different shape
    // but equal pixel count pair in column order.
    const ColorArray s = as_list(Labstd), p = as_list(Labsample);
    // Either side may be one colour against K of the other.
    if ((s.rows > 1 && p.rows > 1 && s.rows != p.rows) || s.chans != p.chans) {
        log_line("deltaE00: Standard and Sample sizes do not match");
        return {};
    }
    if (s.chans != 3) {
        log_line("deltaE00: Standard and Sample Lab vectors should be Kx3: size = " +
                 size_text(Labstd));
        return {};
    }
    if (KLCH.size() != 3) {
        log_line("deltaE00: KLCH must be a 1x3  vector");
        return {};
    }
    const int K = (s.rows == 1 || p.rows == 1) ? (s.rows == 1 ? p.rows : s.rows) : s.rows;
    DeltaE2000 out{Matrix(1, K, 1), Matrix(1, K, 1)};
    // A step of 0 keeps the single colour in place while the other side advances by its three
    // channels.
    const size_t ss = s.rows == 1 ? 0 : 3, ps = p.rows == 1 ? 0 : 3;
    for (int i = 0; i < K; ++i) {
        const Pair d = ciede2000(s.data.data() + i * ss, p.data.data() + i * ps, KLCH[0],
                                 KLCH[1], KLCH[2]);
        out.de00.data[i] = d.de;
        out.dc00.data[i] = d.dc;
    }
    return out;
}

DeltaE2000 deltae2000(const ColorArray& Labstd, const ColorArray& Labsample) {
    return deltae2000(Labstd, Labsample, {1, 1, 1});
}

PixelDifference colorerr_pixel(const double* meas, const double* ref, int nce) {
    Pair d;
    if (nce == kCIE76) {
        const double dL = meas[0] - ref[0], da = meas[1] - ref[1], db = meas[2] - ref[2];
        d = {std::sqrt(dL * dL + da * da + db * db), std::sqrt(da * da + db * db)};
    } else if (nce == kCIEDE2000) {
        d = ciede2000(ref, meas, 1, 1, 1);  // reference as the standard
    } else {
        // Every number other than CIE76 and CIEDE2000 arrives here, and all but CIE94 is then
        // computed as CMC. The range check is in colorerr, so direct callers must keep to it
        // themselves.
        d = cie94_or_cmc(meas, ref, nce);
    }
    return {d.dc, d.de};
}

ColourDifference colorerr(const ColorArray& Lmeas, const ColorArray& Lref, int nce) {
    if (Lmeas.chans != 3 || Lref.chans != 3 || nce < 1 || nce > 4) {
        log_line("colorerr: needs L*a*b* arrays and a formula number from 1 to 4");
        return {};
    }
    const size_t n = Lmeas.pixels();
    const bool single_ref = Lref.pixels() == 1;
    if (!single_ref && static_cast<size_t>(Lref.pixels()) != n) {
        log_line("colorerr: measured and reference sizes do not match");
        return {};
    }
    // Equal shapes pair pixel by pixel; a list against an image pairs in column order.
    const bool reorder = !single_ref && !Lmeas.same_shape(Lref);
    // Copies are made only when reordering; otherwise the pointers below read the inputs directly.
    // These locals must outlive the loop.
    const ColorArray meas = reorder ? as_list(Lmeas) : ColorArray();
    const ColorArray ref = reorder ? as_list(Lref) : ColorArray();
    const double* m = reorder ? meas.data.data() : Lmeas.data.data();
    const double* r = reorder ? ref.data.data() : Lref.data.data();
    const size_t rstep = single_ref ? 0 : 3;

    ColourDifference out{Matrix(reorder ? static_cast<int>(n) : Lmeas.rows,
                                reorder ? 1 : Lmeas.cols, 1),
                         Matrix(reorder ? static_cast<int>(n) : Lmeas.rows,
                                reorder ? 1 : Lmeas.cols, 1)};
    double* dc = out.Delta_C.data.data();
    double* de = out.Delta_E.data.data();
    for (size_t i = 0; i < n; ++i, m += 3, r += rstep) {
        const PixelDifference d = colorerr_pixel(m, r, nce);
        de[i] = d.Delta_E;
        dc[i] = d.Delta_C;
    }
    // Results in column order go back to the measured image's shape; a measured list already has
    // the right one.
    if (reorder && Lmeas.cols != 1) {
        out.Delta_C = from_list(out.Delta_C, Lmeas.rows, Lmeas.cols);
        out.Delta_E = from_list(out.Delta_E, Lmeas.rows, Lmeas.cols);
    }
    return out;
}

}  // namespace cw
