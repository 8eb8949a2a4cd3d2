// Colour maps: N x 3 lists of RGB rows in 0..1 (a ColorArray of N rows, 3 columns and one
// channel, as a figure's Colormap stores them). Row 1 colours the low end of CLim.
#pragma once

#include <optional>

#include "platform/core/array.h"
#include "platform/graphics/model/value.h"

namespace cw::gfx {

// The standard jet map: dark blue, blue, cyan, yellow, red, dark red, piecewise linear.
ColorArray jet(int m = 64);
// m equal steps from black to white.
ColorArray gray(int m = 64);
// The rows in reverse order (the inverted map).
ColorArray flip_rows(const ColorArray& map);
// A colour map is an N x 3 matrix (N >= 1) of values in 0..1.
bool is_colormap(const ColorArray& map);

// The 0-based row of a map of `rows` rows at `position` along it: 0 is the first row, 1
// the last, the span cut into `rows` equal parts (positions outside 0..1 take the end rows).
int colormap_row(double position, int rows);
// The colour of that row; nullopt for an empty or malformed map or a NaN position.
std::optional<Rgb> colormap_color(const ColorArray& map, double position);

}  // namespace cw::gfx
