// The slanted-edge orientation test: which way the edge of a region runs, told from its four
// corner blocks, and the region turned so that the edge runs from top to bottom.
#include "print_test/rotatev.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/printed_chart.h"

namespace cw {
namespace {

// A planes-deep image, `dark` (0.1) where `is_dark(row, col)`, else 0.9, in the planes named.
ColorArray halves(int rows, int cols, int planes, const std::function<bool(int, int)>& is_dark,
                  std::vector<int> edge_planes = {0, 1, 2}) {
    ColorArray a(rows, cols, planes, 0.5);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int k : edge_planes)
                if (k < planes) a(r, c, k) = is_dark(r, c) ? 0.1 : 0.9;
    return a;
}

TEST(Rotatev, TheEdgeTurnedToRunFromTopToBottom) {
    const auto left_dark = [](int, int c) { return c < 30; };
    const auto top_dark = [](int r, int) { return r < 20; };
    const struct {
        const char* what;
        ColorArray img;
        int rflag;
        const char* ornt;
    } cases[] = {
        {"left half dark", halves(40, 60, 1, left_dark), 0, "Horizontal"},
        {"top half dark", halves(40, 60, 1, top_dark), 1, "Vertical"},
        {"uniform: equal contrasts", ColorArray(40, 60, 1, 0.5), 0, "Horizontal"},
        {"colour, the edge in plane 3", halves(40, 60, 3, top_dark, {2}), 1, "Vertical"},
        {"colour, the edge only in planes 1 and 2", halves(40, 60, 3, top_dark, {0, 1}), 0, "Horizontal"},
        {"too small for corner blocks", ColorArray(2, 60, 1, 0.5), 0, "Horizontal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RotatevResult r = rotatev(c.img);
        EXPECT_EQ(r.rflag, c.rflag);
        EXPECT_EQ(r.ornt, c.ornt);
        if (c.rflag) {
            ASSERT_EQ(r.img.rows, c.img.cols);
            ASSERT_EQ(r.img.cols, c.img.rows);
            ASSERT_EQ(r.img.chans, c.img.chans);
            for (int row = 0; row < r.img.rows; ++row)
                for (int col = 0; col < r.img.cols; ++col)
                    for (int k = 0; k < r.img.chans; ++k) ASSERT_EQ(r.img(row, col, k), c.img(col, row, k));
            // Turned: the dark half is now on the left.
            EXPECT_LT(r.img(5, 2, r.img.chans - 1), r.img(5, r.img.cols - 3, r.img.chans - 1));
        } else {
            EXPECT_EQ(r.img, c.img);
        }
        EXPECT_EQ(r.nht, r.img.rows);
        EXPECT_EQ(r.nwid, r.img.cols);
    }
}

TEST(Rotatev, SlantedEdgesWithNoise) {
    test::EdgeSetup e;
    e.width = 120;
    e.height = 80;
    EXPECT_EQ(rotatev(test::slanted_edge(e)).rflag, 0);
    e.turned = true;
    const RotatevResult r = rotatev(test::slanted_edge(e));
    EXPECT_EQ(r.rflag, 1);
    EXPECT_EQ(r.nht, 120);
    EXPECT_EQ(r.nwid, 80);
}

TEST(Rotatev, ARegionTwentyHighAndAHundredWideUsesBlocksOfSixRowsByEightColumns) {
    // Dark on the left, light on the right, in the four 6 x 8 corner blocks; bright guards
    // just beside the top blocks would turn the region were the blocks one row taller or one
    // column wider.
    ColorArray a(20, 100, 1, 0);
    for (int r : {0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18, 19})
        for (int c = 92; c < 100; ++c) a(r, c) = 1;
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 92, 93, 94, 95, 96, 97, 98, 99}) a(6, c) = 30;
    for (int r = 0; r < 6; ++r) a(r, 8) = a(r, 91) = 30;
    const RotatevResult r = rotatev(a);
    EXPECT_EQ(r.ornt, "Horizontal");
    EXPECT_EQ(r.img, a);
}

}  // namespace
}  // namespace cw
