// Contour lines of a sampled field by marching squares: pure geometry, no drawing.
//
// A field Z (rows x cols, one channel) is sampled either on the plain grid x = column,
// y = row (1-based, as on a picture) or on a curvilinear grid whose sample (i, j) lies at
// (X(i, j), Y(i, j)). Along a grid edge the crossing of a level is interpolated linearly;
// a cell with a NaN corner (in Z, X or Y) gives no line, so lines stop at its border.
// Samples equal to a level count as above it. A saddle cell is split by its centre value.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/array.h"

namespace cw {

// One connected contour line at one level. A closed line repeats its first vertex at the end.
struct ContourPiece {
    double level = 0;
    std::vector<double> x, y;
    bool closed = false;

    size_t size() const { return x.size(); }
};

struct ContourLines {
    std::vector<double> levels;         // the levels that were traced, ascending
    std::vector<ContourPiece> pieces;   // by level, ascending
    // The contour matrix, 2 x N: for each piece a column [level; vertex count] followed by
    // one column [x; y] per vertex. Empty (2 x 0) when there are no pieces.
    Matrix matrix;
};

// A handful of round levels (steps of 1, 2, 2.5 or 5 times a power of ten, about five to ten
// of them) strictly inside the range of the finite values of Z (by more than rounding); none
// when Z is constant or has no finite value.
std::vector<double> auto_contour_levels(const Matrix& Z);

// Contours on the grid x = column, y = row. `levels` empty: automatic levels. Explicit
// levels are sorted and repeats dropped; a level outside the data gives no piece.
ContourLines contours(const Matrix& Z, const std::vector<double>& levels = {});

// Contours on the curvilinear grid (X, Y), both of Z's shape; other shapes give no pieces.
ContourLines contours(const Matrix& X, const Matrix& Y, const Matrix& Z,
                      const std::vector<double>& levels = {});

// The contour matrix of pieces, and back. The parser accepts any matrix of that form, for
// instance a rounded copy: a piece is closed when its first and last vertices are equal
// (and it has more than two). nullopt when the matrix is not 2 x N with one channel or a
// count is not a whole number that fits.
Matrix contour_matrix(const std::vector<ContourPiece>& pieces);
std::optional<std::vector<ContourPiece>> parse_contour_matrix(const Matrix& C);

// Colour by level: for each piece its position along the colour map, 0 to 1. The levels of
// the pieces span the map linearly (the lowest at 0, the highest at 1); when all pieces
// share one level they sit in the middle (0.5).
std::vector<double> level_colour_positions(const std::vector<ContourPiece>& pieces);

// A contour line in space.
struct ContourPiece3 {
    double level = 0;
    std::vector<double> x, y, z;
    bool closed = false;

    size_t size() const { return x.size(); }
};

// Lines at the height of their level (contour3).
std::vector<ContourPiece3> at_level_height(const std::vector<ContourPiece>& pieces);
// Lines flat at one height, such as the floor of the axes beneath a surface (surfc).
std::vector<ContourPiece3> at_height(const std::vector<ContourPiece>& pieces, double z);

}  // namespace cw
