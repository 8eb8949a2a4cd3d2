/*
 * Converts colours between XYZ, xyY and u'v' and gives the chromaticity of single wavelengths.
 * Each conversion is a formula for one pixel that per_pixel runs over the whole array; the
 * overloads for separate columns merge them with joined and then call the array form. The
 * wavelength side stands apart: ciedat pads the constant table, locus_splines fits three curves to
 * it once and keeps them, and ccordxyz evaluates those curves.
 */
#include "colour/chromaticity.h"

#include <limits>
#include <optional>

#include "colour/components.h"
#include "platform/core/log.h"
#include "platform/numerics/spline.h"

namespace cw {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Applies f(in, out) to every pixel; the result has the input's shape, zero-filled.
template <class F>
ColorArray per_pixel(const ColorArray& in, int need, const char* name, F f) {
    if (in.chans < need) {
        log_line(std::string(name) + ": too few channels");
        return {};
    }
    // The formulas rely on this zero fill: where a denominator is too small they write nothing,
    // and channels beyond those they compute stay 0.
    ColorArray out(in.rows, in.cols, in.chans, 0.0);
    for (size_t i = 0, n = in.pixels(); i < n; ++i) f(in.pixel(i), out.pixel(i));
    return out;
}

ColorArray joined(std::vector<const Matrix*> cols, const char* name) {
    ColorArray list = join_columns(cols);
    // join_columns signals a mismatch only by returning an empty array, so the channel count is
    // compared to notice it.
    if (list.chans != static_cast<int>(cols.size()))
        log_line(std::string(name) + ": components differ in length");
    return list;
}

// nm, x, y, z from 380 to 780 nm in steps of 5 nm.
constexpr double kLocus[81][4] = {
    {380, 0.1741, 0.0050, 0.8209}, {385, 0.1740, 0.0050, 0.8210}, {390, 0.1738, 0.0049, 0.8213},
    {395, 0.1736, 0.0049, 0.8215}, {400, 0.1733, 0.0048, 0.8219}, {405, 0.1730, 0.0048, 0.8222},
    {410, 0.1726, 0.0048, 0.8226}, {415, 0.1721, 0.0048, 0.8231}, {420, 0.1714, 0.0051, 0.8235},
    {425, 0.1703, 0.0058, 0.8239}, {430, 0.1689, 0.0069, 0.8242}, {435, 0.1669, 0.0086, 0.8245},
    {440, 0.1644, 0.0109, 0.8247}, {445, 0.1611, 0.0138, 0.8251}, {450, 0.1566, 0.0177, 0.8257},
    {455, 0.1510, 0.0227, 0.8263}, {460, 0.1440, 0.0297, 0.8263}, {465, 0.1355, 0.0399, 0.8246},
    {470, 0.1241, 0.0578, 0.8181}, {475, 0.1096, 0.0868, 0.8036}, {480, 0.0913, 0.1327, 0.7760},
    {485, 0.0687, 0.2007, 0.7306}, {490, 0.0454, 0.2950, 0.6596}, {495, 0.0235, 0.4127, 0.5638},
    {500, 0.0082, 0.5384, 0.4534}, {505, 0.0039, 0.6548, 0.3413}, {510, 0.0139, 0.7502, 0.2359},
    {515, 0.0389, 0.8120, 0.1491}, {520, 0.0743, 0.8338, 0.0919}, {525, 0.1142, 0.8262, 0.0596},
    {530, 0.1547, 0.8059, 0.0394}, {535, 0.1929, 0.7816, 0.0255}, {540, 0.2296, 0.7543, 0.0161},
    {545, 0.2658, 0.7243, 0.0099}, {550, 0.3016, 0.6923, 0.0061}, {555, 0.3373, 0.6589, 0.0038},
    {560, 0.3731, 0.6245, 0.0024}, {565, 0.4087, 0.5896, 0.0017}, {570, 0.4441, 0.5547, 0.0012},
    {575, 0.4788, 0.5202, 0.0010}, {580, 0.5125, 0.4866, 0.0009}, {585, 0.5448, 0.4544, 0.0009},
    {590, 0.5752, 0.4242, 0.0006}, {595, 0.6029, 0.3965, 0.0006}, {600, 0.6270, 0.3725, 0.0005},
    {605, 0.6482, 0.3514, 0.0004}, {610, 0.6658, 0.3340, 0.0002}, {615, 0.6801, 0.3197, 0.0002},
    {620, 0.6915, 0.3083, 0.0002}, {625, 0.7006, 0.2993, 0.0001}, {630, 0.7079, 0.2920, 0.0001},
    {635, 0.7140, 0.2859, 0.0001}, {640, 0.7190, 0.2809, 0.0001}, {645, 0.7230, 0.2770, 0.0000},
    {650, 0.7260, 0.2740, 0.0000}, {655, 0.7283, 0.2717, 0.0000}, {660, 0.7300, 0.2700, 0.0000},
    {665, 0.7311, 0.2689, 0.0000}, {670, 0.7320, 0.2680, 0.0000}, {675, 0.7327, 0.2673, 0.0000},
    {680, 0.7334, 0.2666, 0.0000}, {685, 0.7340, 0.2660, 0.0000}, {690, 0.7344, 0.2656, 0.0000},
    {695, 0.7346, 0.2654, 0.0000}, {700, 0.7347, 0.2653, 0.0000}, {705, 0.7347, 0.2653, 0.0000},
    {710, 0.7347, 0.2653, 0.0000}, {715, 0.7347, 0.2653, 0.0000}, {720, 0.7347, 0.2653, 0.0000},
    {725, 0.7347, 0.2653, 0.0000}, {730, 0.7347, 0.2653, 0.0000}, {735, 0.7347, 0.2653, 0.0000},
    {740, 0.7347, 0.2653, 0.0000}, {745, 0.7347, 0.2653, 0.0000}, {750, 0.7347, 0.2653, 0.0000},
    {755, 0.7347, 0.2653, 0.0000}, {760, 0.7347, 0.2653, 0.0000}, {765, 0.7347, 0.2653, 0.0000},
    {770, 0.7347, 0.2653, 0.0000}, {775, 0.7347, 0.2653, 0.0000}, {780, 0.7347, 0.2653, 0.0000},
};

struct LocusSplines {
    PiecewiseCubic x, y, z;
};

// The splines are fitted on the first call and shared afterwards. Initialisation of a local static
// is thread-safe, so concurrent first calls still fit them once.
const LocusSplines& locus_splines() {
    static const LocusSplines splines = [] {
        Matrix t = ciedat();
        std::vector<double> nm(t.rows), c[3];
        for (int r = 0; r < t.rows; ++r) {
            // The table is in nm but callers pass metres, so 550 becomes a knot at 5.5e-7.
            nm[r] = t(r, 0) * 1e-9;
            for (int k = 0; k < 3; ++k) c[k].push_back(t(r, k + 1));
        }
        return LocusSplines{*spline_notaknot(nm, c[0]), *spline_notaknot(nm, c[1]),
                            *spline_notaknot(nm, c[2])};
    }();
    return splines;
}

}  // namespace

ColorArray xyy2xyz(const ColorArray& xyY) {
    return per_pixel(xyY, 3, "xyy2xyz", [](const double* p, double* o) {
        // X / x equals Y / y, so one factor scales x and z = 1 - x - y alike. For x = 0.3, y =
        // 0.4, Y = 0.8 it is 2, giving X = 0.6 and Z = 0.6. With eps in both terms, y = 0 and Y =
        // 0 give a scale of 1 instead of 0 / 0.
        const double scale = (p[2] + kEps) / (p[1] + kEps);
        o[0] = p[0] * scale;
        o[1] = p[2];
        o[2] = (1 - p[0] - p[1]) * scale;
    });
}

ColorArray xyy2xyz(const Matrix& x, const Matrix& y, const Matrix& Y) {
    return xyy2xyz(joined({&x, &y, &Y}, "xyy2xyz"));
}

ColorArray xyz2xyy(const ColorArray& XYZ) {
    return per_pixel(XYZ, 3, "xyz2xyy", [](const double* p, double* o) {
        const double s = p[0] + p[1] + p[2];
        // (0.6, 0.8, 0.6) sums to 2 and gives x = 0.3, y = 0.4. A NaN sum fails this test too, so
        // x and y then stay 0.
        if (s > kEps) {
            o[0] = p[0] / s;
            o[1] = p[1] / s;
        }
        o[2] = p[1];
    });
}

ColorArray xyz2xyy(const Matrix& X, const Matrix& Y, const Matrix& Z) {
    return xyz2xyy(joined({&X, &Y, &Z}, "xyz2xyy"));
}

ColorArray xyz2uv(const ColorArray& XYZ, const WhiteXYZ& white) {
    const double yn = white[1];
    return per_pixel(XYZ, 3, "xyz2uv", [yn](const double* p, double* o) {
        o[0] = 903.3 * p[1] / yn;
        // For (0.6, 0.8, 0.6) this is 14.4, so u' = 2.4 / 14.4 = 0.1667 and v' = 7.2 / 14.4 = 0.5.
        const double d = p[0] + 15 * p[1] + 3 * p[2];
        if (d > kEps) {
            o[1] = 4 * p[0] / d;
            o[2] = 9 * p[1] / d;
        }
    });
}

ColorArray xyz2uv(const Matrix& X, const Matrix& Y, const Matrix& Z, const WhiteXYZ& white) {
    return xyz2uv(joined({&X, &Y, &Z}, "xyz2uv"), white);
}

ColorArray uv2xy(const ColorArray& uv) {
    return per_pixel(uv, 2, "uv2xy", [](const double* p, double* o) {
        // Channels 0 and 1 must be u' and v', so the L that xyz2uv puts first has to be dropped
        // beforehand. For u' = 0.1667, v' = 0.5 the denominator is 5, which gives x = 0.3 and y =
        // 0.4.
        const double d = 6 * p[0] - 16 * p[1] + 12;
        if (d > kEps) {
            o[0] = 9 * p[0] / d;
            o[1] = 4 * p[1] / d;
        }
    });
}

ColorArray uv2xy(const Matrix& u, const Matrix& v) { return uv2xy(joined({&u, &v}, "uv2xy")); }

Matrix ciedat() {
    Matrix t(84, 4, 1);
    auto set_row = [&t](int r, double nm, const double* xyz) {
        t(r, 0) = nm;
        for (int k = 0; k < 3; ++k) t(r, k + 1) = xyz[k];
    };
    set_row(0, 370, &kLocus[0][1]);
    set_row(1, 375, &kLocus[0][1]);
    // The offset leaves room for the two lead rows: 380 nm lands in row 2 and 780 nm in row 82,
    // with row 83 left for the tail. A change in the table's length must be carried into the row
    // count and all these indices.
    for (int i = 0; i < 81; ++i) set_row(i + 2, kLocus[i][0], &kLocus[i][1]);
    set_row(83, 790, &kLocus[80][1]);
    return t;
}

ColorArray ccordxyz(const std::vector<double>& lambda) {
    const LocusSplines& s = locus_splines();
    ColorArray out(static_cast<int>(lambda.size()), 1, 3);
    for (size_t i = 0; i < lambda.size(); ++i) {
        double* o = out.pixel(i);
        // The splines pass through their knots, so 550e-9 returns the table's 0.3016, 0.6923,
        // 0.0061 up to rounding.
        o[0] = s.x(lambda[i]);
        o[1] = s.y(lambda[i]);
        o[2] = s.z(lambda[i]);
    }
    return out;
}

ColorArray ccxyz(const std::vector<double>& lambda) { return ccordxyz(lambda); }

}  // namespace cw
