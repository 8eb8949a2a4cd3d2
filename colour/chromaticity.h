// CIE XYZ, xyY and u'v' chromaticities, and the spectral locus of the CIE 1931 2-degree
// observer.
//
// Every conversion takes an image (rows x cols x channels) or a list (N x 1 x channels) and
// returns an array of the input's shape, channels beyond those it computes set to 0; or the
// components as separate columns of one length, joined into a list. For separate results use
// list_columns (colour/components.h). Inputs with too few channels, or columns of different
// lengths, give an empty result.
#pragma once

#include <array>
#include <vector>

#include "platform/core/array.h"

namespace cw {

using WhiteXYZ = std::array<double, 3>;
inline constexpr WhiteXYZ kXyzUvWhite = {0.96422, 1, 0.82521};  // D50

// (x, y, Y) to (X, Y, Z); eps terms keep y = 0 finite (nearly 0, not NaN, for Y = 0).
ColorArray xyy2xyz(const ColorArray& xyY);
ColorArray xyy2xyz(const Matrix& x, const Matrix& y, const Matrix& Y);

// (X, Y, Z) to (x, y, Y); where X + Y + Z is not above eps, x and y are 0.
ColorArray xyz2xyy(const ColorArray& XYZ);
ColorArray xyz2xyy(const Matrix& X, const Matrix& Y, const Matrix& Z);

// (X, Y, Z) to (L, u', v') with L = 903.3 Y / Yn (only Yn of the white enters); where
// X + 15 Y + 3 Z is not above eps, u' and v' are 0.
ColorArray xyz2uv(const ColorArray& XYZ, const WhiteXYZ& white = kXyzUvWhite);
ColorArray xyz2uv(const Matrix& X, const Matrix& Y, const Matrix& Z,
                  const WhiteXYZ& white = kXyzUvWhite);

// (u', v', ...) to (x, y, 0...); where 6 u' - 16 v' + 12 is not above eps, x and y are 0.
ColorArray uv2xy(const ColorArray& uv);
ColorArray uv2xy(const Matrix& u, const Matrix& v);

// The spectral-locus table: 84 rows (nm, x, y, z), 370 to 790 nm; the rows at 370, 375 and
// 790 nm repeat their neighbours so the curve runs flat just outside 380 to 780 nm.
Matrix ciedat();

// Chromaticity (x, y, z) of the spectral locus at wavelengths in metres: a not-a-knot cubic
// spline through the table, one list row per wavelength. Outside 370 to 790 nm the end
// pieces of the spline are extended.
ColorArray ccordxyz(const std::vector<double>& lambda);
ColorArray ccxyz(const std::vector<double>& lambda);
// The second argument is accepted and ignored.
template <class Ignored>
ColorArray ccxyz(const std::vector<double>& lambda, const Ignored&) {
    return ccordxyz(lambda);
}

}  // namespace cw
