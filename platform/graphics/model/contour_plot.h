// Contour plots in axes: the contour lines of a field as line objects, their labels, and
// the same lines lifted into 3-D (at their level, or flat on the floor beneath a surface).
//
//   const ContourPlot c = contour(ax, X, Y, Z);          // curvilinear grid, automatic levels
//   if (!c.C.empty() && !c.lines.empty()) clabel(c.C, c.lines, {{"Color", {0, 0, 0.5}}});
//
// Every piece of the contour matrix C becomes one line object, in the order of C, so a
// label call matches the pieces of a (possibly rounded) C to the lines one by one. Without
// a "Color" option a line takes its colour from the figure's colour map by its level, when
// drawn: a map set afterwards recolours the lines.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/array.h"
#include "platform/graphics/contour/contour.h"
#include "platform/graphics/model/object.h"

namespace cw::gfx {

struct ContourPlot {
    Matrix C;                   // the contour matrix: [level; count] then the vertices, per piece
    std::vector<Handle> lines;  // one line per piece of C, in its order
};

// Contour lines after newplot, on the grid x = column, y = row, or on the curvilinear grid
// (X, Y) (matrices of Z's size). `levels` empty: automatic round levels inside the data;
// explicit levels outside the data give no line. Other options are set on every line
// (LineWidth, LineStyle, Color, ...). A cell with a NaN corner gives no line. Refused (no
// lines, empty C, a console line) when Z is not one channel of at least 2 x 2 or the
// shapes differ.
ContourPlot contour(Handle ax, const Matrix& z, const std::vector<double>& levels = {},
                    const Options& opts = {});
ContourPlot contour(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z,
                    const std::vector<double>& levels = {}, const Options& opts = {});

// The same lines in 3-D, each at the height z = its level (ZData). An axes that was not held
// turns to the default 3-D view.
ContourPlot contour3(Handle ax, const Matrix& z, const std::vector<double>& levels = {},
                     const Options& opts = {});
ContourPlot contour3(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z,
                     const std::vector<double>& levels = {}, const Options& opts = {});

// The contour lines of a surface's Z lying flat on the floor of the axes (the lower z limit
// in force when called, that is after the surface was added), added as they are (no
// newplot): the contour part of a surface with contours beneath it.
ContourPlot floor_contour(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z,
                          const std::vector<double>& levels = {}, const Options& opts = {});

// Labels the level of each piece of C on its line (lines[i] carries piece i; a piece whose
// line is missing or deleted is skipped). The level comes from C, the course of the line
// from the line itself, so a C rounded for shorter label texts still labels the exact lines.
// Lines without ZData get inline labels: the text along the line, which is cut open beneath
// it, placed for the axes as it is laid out now, inside the plot box. Lines with ZData get a
// "+" mark on the line with the level text beside it, placed for the view in force. Either
// keeps clear of the other labels and of the texts and legend already in the axes (a label
// slides along its line or is left out; every line first gets one where it has room), so a
// plot labels its contours once its limits, texts and legend stand. Options go to the label texts ("Color", "FontSize", ...);
// the "+" marks take the texts' colour. Returns the handles made (texts, then the marks).
// An empty C labels nothing; a matrix not of the contour form prints a console line.
std::vector<Handle> clabel(const Matrix& C, const std::vector<Handle>& lines,
                           const Options& opts = {});

// The colour a line is drawn in: its Color, or for Color "flat" the colour of `colormap` at
// the line's MapPosition; nullopt for none.
std::optional<Rgb> line_color(const Object& line, const ColorArray& colormap);

// The pieces' colours by level (level_colour_positions) as 0-based rows of a colour map of
// `map_rows` rows (the lowest level takes row 0, the highest the last row). Empty for an
// empty map.
std::vector<int> level_colour_rows(const std::vector<ContourPiece>& pieces, int map_rows);

}  // namespace cw::gfx
