/*
 * Checks contour tracing against answers known beforehand: circles of x^2 + y^2, a ramp, a single
 * saddle cell, and edge crossings counted directly on a random grid. A test fills a Matrix with
 * samples, hands it to contours with a level list, and reads back the levels, the traced pieces
 * and the two-row matrix that packs them. parse_contour_matrix and contour_matrix turn that matrix
 * into pieces and back, and the closing tests pass pieces on to the helpers that choose colour
 * rows or add heights. Pieces are expected in ascending order of level, which the checks by index
 * rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/core/numfmt.h"
#include "platform/graphics/contour/contour.h"
#include "platform/graphics/model/contour_plot.h"
#include "platform/numerics/geometry.h"

namespace cw {
namespace {

using std::numbers::pi;

// z = x^2 + y^2 on a 101 x 101 grid over [-2, 2]^2, centre at column and row 51: a level L
// is a circle of radius sqrt(L) / h in grid units.
constexpr double kStep = 0.04;
// Rows carry y and columns x. The nearest border points have the value 4, so a circle below that
// level fits wholly inside the grid and must close.
Matrix paraboloid() {
    Matrix Z(101, 101, 1);
    for (int i = 0; i < 101; ++i)
        for (int j = 0; j < 101; ++j) {
            // The + 1 turns loop indices into one-based columns and rows: j = 75 is column 76, so
            // x = 25 * 0.04 = 1.
            const double x = (j + 1 - 51) * kStep, y = (i + 1 - 51) * kStep;
            Z(i, j) = x * x + y * y;
        }
    return Z;
}

double radius(double x, double y, double cx = 0, double cy = 0) { return std::hypot(x - cx, y - cy); }

TEST(Contours, CirclesOfAParaboloidHaveTheirRadiiOnTheColumnRowGrid) {
    // The list is unsorted, names 1 twice and holds two levels outside the data, which runs from 0
    // to 8. Those two stay in levels but yield no piece.
    const ContourLines c = contours(paraboloid(), {2.25, 0.25, 1, 10, -1, 1});
    EXPECT_EQ(c.levels, (std::vector<double>{-1, 0.25, 1, 2.25, 10}));  // sorted, once each
    ASSERT_EQ(c.pieces.size(), 3u) << "levels outside the data give no piece";
    for (const ContourPiece& p : c.pieces) {
        // In grid units the radii are 12.5, 25 and 37.5, all short of the 50 steps from the centre
        // to the border.
        const double r = std::sqrt(p.level) / kStep;
        EXPECT_TRUE(p.closed) << p.level;
        EXPECT_EQ(p.x.front(), p.x.back());
        EXPECT_EQ(p.y.front(), p.y.back());
        // Linear interpolation of a square over one step is too high by at most 1/4, so on the
        // smallest circle a vertex lies inside by at most 0.25 / (2 * 12.5) = 0.01.
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_NEAR(radius(p.x[i], p.y[i], 51, 51), r, 0.02) << p.level;
        // The area catches what distances from the centre cannot: vertices in the wrong order or a
        // missing arc.
        EXPECT_NEAR(polyarea(p.x, p.y), pi * r * r, 0.005 * pi * r * r) << p.level;
    }
    EXPECT_EQ(c.pieces[0].level, 0.25);
    EXPECT_EQ(c.pieces[2].level, 2.25);
}

TEST(Contours, APolarGridGivesTheSameCircles) {
    // Rows run out in radius, columns round in angle (the last column repeats the first).
    const std::vector<double> r = linspace(0, 2, 41), th = linspace(0, 2 * pi, 73);
    Matrix X(41, 73, 1), Y(41, 73, 1), Z(41, 73, 1);
    // The field is constant along a ring up to rounding, so a level between two rings crosses the
    // radial edges alone.
    for (int i = 0; i < 41; ++i)
        for (int j = 0; j < 73; ++j) {
            X(i, j) = r[i] * std::cos(th[j]);
            Y(i, j) = r[i] * std::sin(th[j]);
            Z(i, j) = X(i, j) * X(i, j) + Y(i, j) * Y(i, j);
        }
    // Rings are 0.05 apart and none of these radii falls on one: 0.525 lies midway between 0.5 and
    // 0.55.
    for (double rad : {0.525, 1.23, 1.77}) {
        const ContourLines c = contours(X, Y, Z, {rad * rad});
        ASSERT_FALSE(c.pieces.empty()) << rad;
        size_t vertices = 0;
        for (const ContourPiece& p : c.pieces) {
            // Summing over the pieces keeps the count valid even if the circle comes back in
            // several parts.
            vertices += p.size();
            for (size_t i = 0; i < p.size(); ++i)
                EXPECT_NEAR(radius(p.x[i], p.y[i]), rad, 2e-3) << rad;
        }
        // one crossing on every ray; the seam's ray appears at both ends of the line
        EXPECT_EQ(vertices, 73u) << rad;
        const ContourPiece& p = c.pieces.front();
        EXPECT_NEAR(p.x.front(), p.x.back(), 1e-12);
        EXPECT_NEAR(p.y.front(), p.y.back(), 1e-12);
    }
}

TEST(Contours, GridCoordinatesAreOneBasedColumnsAndRows) {
    Matrix Z(4, 5, 1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) Z(i, j) = j + 1;  // rises across the columns
    // Level 2.5 lies halfway between columns 2 and 3 in each of the four rows, hence four vertices
    // at x = 2.5.
    const ContourLines c = contours(Z, {2.5});
    ASSERT_EQ(c.pieces.size(), 1u);
    const ContourPiece& p = c.pieces[0];
    EXPECT_FALSE(p.closed);
    ASSERT_EQ(p.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(p.x[i], 2.5);
    // Taking the smaller and larger end accepts a line traced in either direction.
    EXPECT_EQ(std::min(p.y.front(), p.y.back()), 1);
    EXPECT_EQ(std::max(p.y.front(), p.y.back()), 4);
}

TEST(Contours, NaNCellsAreSkippedAndTheLineStopsAtThem) {
    Matrix Z = paraboloid();
    // a sample on the circle of level 1 (radius 25): row 51, column 76
    Z(50, 75) = std::nan("");
    const ContourLines c = contours(Z, {1});
    // One gap opens the ring without dividing it, so there is still a single piece.
    ASSERT_EQ(c.pieces.size(), 1u);
    const ContourPiece& p = c.pieces[0];
    EXPECT_FALSE(p.closed);
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_FALSE(std::fabs(p.x[i] - 76) < 1 && std::fabs(p.y[i] - 51) < 1)
            << "vertex inside a cell with a NaN corner: " << p.x[i] << ", " << p.y[i];
    // the ends sit on the border of the four missing cells
    for (size_t i : {size_t{0}, p.size() - 1}) {
        // Together with the loop above, which bars the inside of this square, the bound puts both
        // ends on its outline; 1e-12 allows for rounding.
        EXPECT_LE(std::fabs(p.x[i] - 76), 1 + 1e-12);
        EXPECT_LE(std::fabs(p.y[i] - 51), 1 + 1e-12);
    }
}

TEST(Contours, EveryCrossingIsUsedOnceOnARandomFieldWithHoles) {
    // Each grid edge that a level crosses next to a usable cell carries exactly one vertex;
    // a closed piece repeats its first one.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-1, 1);
    std::bernoulli_distribution hole(0.05);
    const int rows = 40, cols = 55;
    Matrix Z(rows, cols, 1);
    // The expected count is taken from this same matrix, so the test does not depend on which
    // numbers the distributions produce.
    for (double& v : Z.data) v = hole(rng) ? std::nan("") : u(rng);
    auto ok = [&](int i, int j) { return std::isfinite(Z(i, j)); };
    // A cell is named by its corner of lowest row and column. The bounds are tested first because
    // callers pass i - 1 or j - 1, which is -1 on the border.
    auto cell_ok = [&](int i, int j) {
        return i >= 0 && j >= 0 && i + 1 < rows && j + 1 < cols && ok(i, j) && ok(i + 1, j) &&
               ok(i, j + 1) && ok(i + 1, j + 1);
    };
    for (double level : {-0.5, 0.0, 0.3}) {
        size_t crossings = 0;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                // An edge along row i borders the cells above and below it, (i - 1, j) and (i, j).
                // A sample equal to the level counts as high.
                if (j + 1 < cols && ok(i, j) && ok(i, j + 1) &&
                    (Z(i, j) >= level) != (Z(i, j + 1) >= level) &&
                    (cell_ok(i - 1, j) || cell_ok(i, j)))
                    ++crossings;
                // An edge down column j borders the cells to its left and right, (i, j - 1) and
                // (i, j).
                if (i + 1 < rows && ok(i, j) && ok(i + 1, j) &&
                    (Z(i, j) >= level) != (Z(i + 1, j) >= level) &&
                    (cell_ok(i, j - 1) || cell_ok(i, j)))
                    ++crossings;
            }
        const ContourLines c = contours(Z, {level});
        size_t vertices = 0, closed = 0;
        for (const auto& p : c.pieces) {
            vertices += p.size();
            closed += p.closed;
            for (size_t k = 0; k < p.size(); ++k) {
                EXPECT_GE(p.x[k], 1);
                EXPECT_LE(p.x[k], cols);
                EXPECT_GE(p.y[k], 1);
                EXPECT_LE(p.y[k], rows);
            }
        }
        // Two cells sharing an edge must share its vertex too; a vertex per cell would make the
        // sum too large.
        EXPECT_EQ(vertices, crossings + closed) << level;
        // Guards against the equality holding merely because nothing was traced.
        EXPECT_GT(c.pieces.size(), 10u);
    }
}

TEST(Contours, SaddleCellsAreSplitByTheirCentre) {
    // corners a (row 1, col 1) = 1, b (1, 2) = -1, c (2, 2) = 1, d (2, 1) = -1; centre 0
    Matrix Z(2, 2, 1);
    Z(0, 0) = 1, Z(0, 1) = -1, Z(1, 1) = 1, Z(1, 0) = -1;
    struct Case {
        double level;
        double corner1x, corner1y, corner2x, corner2y;  // corners cut off
    };
    // above the centre the high corners a and c stand alone; below it the low ones b and d
    for (const Case& k : {Case{0.5, 1, 1, 2, 2}, Case{-0.5, 2, 1, 1, 2}}) {
        // At 0.5 all four edges are crossed and the ends can be paired in two ways. The centre, 0,
        // is below the level, so the low corners join up and a and c are cut off.
        const ContourLines c = contours(Z, {k.level});
        ASSERT_EQ(c.pieces.size(), 2u) << k.level;
        std::vector<std::pair<double, double>> mids;
        for (const auto& p : c.pieces) {
            ASSERT_EQ(p.size(), 2u);
            // For corner a the ends are (1.25, 1) and (1, 1.25), with midpoint (1.125, 1.125),
            // about 0.18 from the corner. Under the other pairing no midpoint comes within 0.5 of
            // a or c.
            mids.push_back({(p.x[0] + p.x[1]) / 2, (p.y[0] + p.y[1]) / 2});
        }
        auto near_corner = [&](double cx, double cy) {
            return std::any_of(mids.begin(), mids.end(), [&](auto m) {
                return radius(m.first, m.second, cx, cy) < 0.5;
            });
        };
        EXPECT_TRUE(near_corner(k.corner1x, k.corner1y)) << k.level;
        EXPECT_TRUE(near_corner(k.corner2x, k.corner2y)) << k.level;
    }
}

TEST(Contours, AutomaticLevelsAreRoundAndInsideTheData) {
    struct Case {
        double lo, hi;
        std::vector<double> levels;
    };
    // Expected steps are 1, 2 or 5 times a power of ten. A level equal to an extreme is left out,
    // so 0 to 8 stops at 7 while 0 to 6.02 keeps 6.
    const Case cases[] = {
        {0, 8, {1, 2, 3, 4, 5, 6, 7}},
        {0, 1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
        {-0.37, 0.5, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3, 0.4}},
        {0, 6.02, {1, 2, 3, 4, 5, 6}},
        {-0.4, 0.4, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}},
        {1e-4, 1.8e-3, {2e-4, 4e-4, 6e-4, 8e-4, 1e-3, 1.2e-3, 1.4e-3, 1.6e-3}},
        {3, 3, {}},
        // extremes off a round level by rounding only: x^2 + y^2 at radius 2 may be 4 + 1 ulp
        {0, 4 + 8.9e-16, {0.5, 1, 1.5, 2, 2.5, 3, 3.5}},
        {-1e-17, 1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}},
    };
    for (const Case& k : cases) {
        Matrix Z(1, 3, 1);
        // The NaN between the extremes must not disturb the range.
        Z(0, 0) = k.lo, Z(0, 1) = std::nan(""), Z(0, 2) = k.hi;
        // The comparison is exact, so a level must be the double nearest its decimal: 3 * 0.1
        // would fail against 0.3.
        EXPECT_EQ(auto_contour_levels(Z), k.levels) << k.lo << " .. " << k.hi;
    }
    EXPECT_TRUE(auto_contour_levels(Matrix(2, 2, 1, std::nan(""))).empty());
    // an empty level list asks for the automatic levels
    EXPECT_EQ(contours(paraboloid()).levels, auto_contour_levels(paraboloid()));
}

TEST(ContourMatrix, ParsesBackIntoThePiecesAlsoWhenRounded) {
    Matrix Z = paraboloid();
    Z(50, 75) = std::nan("");  // one open piece among closed ones
    const ContourLines c = contours(Z, {0.3, 1, 3.5});
    ASSERT_EQ(c.matrix.rows, 2);
    size_t columns = 0;
    // A piece takes one header column, its level above its vertex count, followed by one column
    // per vertex.
    for (const auto& p : c.pieces) columns += 1 + p.size();
    ASSERT_EQ(static_cast<size_t>(c.matrix.cols), columns);
    EXPECT_EQ(c.matrix(0, 0), c.pieces[0].level);
    EXPECT_EQ(c.matrix(1, 0), static_cast<double>(c.pieces[0].size()));

    const auto parsed = parse_contour_matrix(c.matrix);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), c.pieces.size());
    for (size_t k = 0; k < parsed->size(); ++k) {
        EXPECT_EQ((*parsed)[k].level, c.pieces[k].level);
        EXPECT_EQ((*parsed)[k].x, c.pieces[k].x);
        EXPECT_EQ((*parsed)[k].y, c.pieces[k].y);
        // The matrix has no place for this flag, so it has to be recovered from the coordinates.
        EXPECT_EQ((*parsed)[k].closed, c.pieces[k].closed);
    }
    // a caller rounds the matrix to three decimals before labelling
    const Matrix rounded = map(c.matrix, [](double v) { return round_half_away(1000 * v) / 1000; });
    // Whole counts survive the rounding, equal ends stay equal, and the open ring's ends lie about
    // two grid units apart, so no piece changes its kind.
    const auto again = parse_contour_matrix(rounded);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), c.pieces.size());
    for (size_t k = 0; k < again->size(); ++k) {
        EXPECT_EQ((*again)[k].size(), c.pieces[k].size());
        EXPECT_EQ((*again)[k].closed, c.pieces[k].closed);
        EXPECT_NEAR((*again)[k].x[1], c.pieces[k].x[1], 5e-4);
    }
    EXPECT_EQ(contour_matrix(*parsed), c.matrix);
}

TEST(ContourMatrix, MalformedMatricesAreRefused) {
    auto m = [](std::vector<double> top, std::vector<double> bottom) {
        Matrix C(2, static_cast<int>(top.size()), 1);
        for (size_t i = 0; i < top.size(); ++i) C(0, int(i)) = top[i], C(1, int(i)) = bottom[i];
        return C;
    };
    // The header announces three vertices but two columns follow.
    EXPECT_FALSE(parse_contour_matrix(m({1, 0, 1}, {3, 0, 1})));    // count beyond the end
    EXPECT_FALSE(parse_contour_matrix(m({1, 0, 1}, {1.5, 0, 1})));  // count not whole
    EXPECT_FALSE(parse_contour_matrix(m({1, 0}, {-1, 0})));         // negative count
    EXPECT_FALSE(parse_contour_matrix(Matrix(3, 2, 1)));            // three rows
    EXPECT_FALSE(parse_contour_matrix(m({1, 0}, {std::nan(""), 0})));
    // An empty matrix is valid and means no pieces, which callers can tell from a refusal.
    const auto none = parse_contour_matrix(Matrix());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(contours(Matrix(1, 5, 1, 1.0), {1}).matrix.empty());  // a single row: nothing
}

TEST(Contours, ColoursByLevelSpanTheColourMap) {
    const ContourLines c = contours(paraboloid(), {0.5, 1, 2, 3});
    // The expected rows below are one per piece, so each level must give exactly one circle.
    ASSERT_EQ(c.pieces.size(), 4u);
    // 64 rows over the levels 0.5 .. 3: 0, floor(0.2 * 64), floor(0.6 * 64), the last row
    EXPECT_EQ(gfx::level_colour_rows(c.pieces, 64), (std::vector<int>{0, 12, 38, 63}));
    // A single level has no span to divide by and takes the middle row, 64 / 2.
    EXPECT_EQ(gfx::level_colour_rows({c.pieces[1]}, 64), (std::vector<int>{32}));  // one level
    EXPECT_TRUE(gfx::level_colour_rows(c.pieces, 0).empty());
}

TEST(Contours3D, LinesAtTheirLevelOrOnTheFloor) {
    const ContourLines c = contours(paraboloid(), {1, 2});
    const auto lifted = at_level_height(c.pieces);
    const auto floor = at_height(c.pieces, -3);
    ASSERT_EQ(lifted.size(), c.pieces.size());
    for (size_t k = 0; k < lifted.size(); ++k) {
        EXPECT_EQ(lifted[k].x, c.pieces[k].x);
        EXPECT_EQ(lifted[k].y, c.pieces[k].y);
        EXPECT_EQ(lifted[k].z, std::vector<double>(c.pieces[k].size(), c.pieces[k].level));
        EXPECT_EQ(floor[k].z, std::vector<double>(c.pieces[k].size(), -3.0));
        // Moving a line to the floor changes its z but keeps its level, so it can still be
        // coloured by level.
        EXPECT_EQ(floor[k].level, c.pieces[k].level);
        EXPECT_TRUE(lifted[k].closed);
    }
}

}  // namespace
}  // namespace cw
