// L*a*b* and XYZ into gamma-encoded RGB working spaces, for colouring plots.
//
// Spaces are chosen by the first letters of their name, any letter case ("sRGB", "adobe",
// "wide", "eci" (xyz2rgb only), "proph", "apple", "color"): "Adobe RGB (1998)" and "ProPhoto
// RGB" work as well as "adobe" and "proph". An empty name means sRGB. An unknown name prints
// "Color space error" on the console and gives an empty result.
//
// Fixed matrices, whites and curves; no adaptation between whites.
#pragma once

#include <array>
#include <string>

#include "platform/core/array.h"

namespace cw {

using Planes3 = std::array<Matrix, 3>;

// L*a*b* image (rows x cols x 3) or list (N x 1 x 3) to RGB of the same shape, each value
// clipped to 0..1 before encoding.
ColorArray lab2rgb(const ColorArray& Lab, const std::string& space = "sRGB");
// The same with an option: one beginning with "lin" (any case) sets the curve exponents to 1
// (sRGB keeps its two pieces: 12.92 v up to 0.0031308, 1.055 v - 0.055 above).
ColorArray lab2rgb(const ColorArray& Lab, const std::string& space, const std::string& option);
// L*, a* and b* as separate planes of one shape. The result stacks R, G, B as the planes'
// rows x cols x 3, except that planes of one row give a list (cols x 1 x 3).
ColorArray lab2rgb(const Matrix& L, const Matrix& a, const Matrix& b,
                   const std::string& space = "sRGB");

// Separate results: R, G and B planes of the rows x cols of the input (a list gives N x 1).
Planes3 lab2rgb_planes(const ColorArray& Lab, const std::string& space = "sRGB");
Planes3 lab2rgb_planes(const Matrix& L, const Matrix& a, const Matrix& b,
                       const std::string& space = "sRGB");

// XYZ (white Y = 1, expressed for the space's own white) to encoded RGB of the input's
// shape, not clipped: values above 1 stay above 1. A negative linear value under a power
// curve v^g gives |v|^g cos(pi g) (the real part of the principal power); under the sRGB
// curve it takes the linear piece 12.92 v.
ColorArray xyz2rgb(const ColorArray& XYZ, const std::string& space = "sRGB");
// X, Y and Z as separate columns of one length, joined into an N x 1 x 3 list. For the
// separate results use list_columns<3> (colour/components.h).
ColorArray xyz2rgb(const Matrix& X, const Matrix& Y, const Matrix& Z,
                   const std::string& space = "sRGB");

}  // namespace cw
