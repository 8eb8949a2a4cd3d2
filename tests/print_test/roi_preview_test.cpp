// The pieces of a chart-region preview: the window shown, the outline, the centre mark, the
// star cross and the size text by the number; the tinted picture of each kind of image; the
// objects the draw functions add.
#include "print_test/roi_preview.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/model/graphics.h"

namespace cw {
namespace {

// The region of the worked example: columns 101..400, rows 201..500 of 1000 rows x 800
// columns.
const RoiCorners kRegion = axis_aligned({101, 201}, {400, 500});
// Images are built rows first, (kH, kW), while preview_window takes the width first and then the
// row margin before the column margin. Unequal sizes make a swap show up in the numbers.
constexpr int kW = 800, kH = 1000;

TEST(RoiPreview, TheWorkedExampleZoomedIn) {
    const int hmarg = zoom_margin(kH), wmarg = zoom_margin(kW);
    EXPECT_EQ(hmarg, 15);
    EXPECT_EQ(wmarg, 15) << "0.015 x 800 is 12, raised to 15";
    const PixelBlock w = preview_window(kRegion, kW, kH, hmarg, wmarg, true);
    // A block is top, bottom, left, right: rows 201 - 15 = 186 to 500 + 15 = 515, columns 101 - 15
    // = 86 to 400 + 15 = 415.
    EXPECT_EQ(w, (PixelBlock{186, 515, 86, 415}));
    const OutlineQuad q = outline_corners(kRegion, w);
    // The outline runs one pixel outside the region, in window coordinates counted from 1. Column
    // 101 is window column 101 - 86 + 1 = 16, so the left side is at 15; column 400 is 315, so the
    // right side is at 316.
    EXPECT_EQ(q, (OutlineQuad{{15, 15}, {316, 15}, {15, 316}, {316, 316}}));
    EXPECT_EQ(outline_block(q), (PixelBlock{15, 316, 15, 316}));
    // The middle of 15 and 316 is 165.5, rounded to 166. The half length is the outline's side
    // over 20, rounded down: 301 / 20 gives 15.
    EXPECT_EQ(centre_mark(q, 20), (CentreMark{166, 166, 15}));
    EXPECT_EQ(region_size_text(kRegion, kW, kH), (std::array<std::string, 2>{"(300x300", "of 800x1000 pixels)"}));
}

TEST(RoiPreview, ZoomedOutTheWindowIsTheWholeImage) {
    // Zoomed out, the margins have no effect. The window starts at 1, so window coordinates equal
    // image coordinates.
    const PixelBlock w = preview_window(kRegion, kW, kH, 15, 15, false);
    EXPECT_EQ(w, (PixelBlock{1, 1000, 1, 800}));
    const OutlineQuad q = outline_corners(kRegion, w);
    // Rows 200 and 501, columns 100 and 401.
    EXPECT_EQ(outline_block(q), (PixelBlock{200, 501, 100, 401}));
}

TEST(RoiPreview, LargeMarginsOfLargeImages) {
    // 0.015 x 4000 is 60: the 15 is a lower limit, not a fixed margin.
    EXPECT_EQ(zoom_margin(4000), 60);
    EXPECT_EQ(zoom_margin(1033), 15) << "15.495 rounds to 15";
    EXPECT_EQ(zoom_margin(1034), 16) << "15.51 rounds to 16";
}

TEST(RoiPreview, ARegionAtTheImageCornerIsOutlinedOnTheFirstRowAndColumn) {
    const RoiCorners r = axis_aligned({1, 1}, {50, 40});
    const PixelBlock w = preview_window(r, kW, kH, 15, 15, true);
    // The margin is cut at the image's border: 1 - 15 becomes 1, while the far sides keep theirs,
    // 40 + 15 = 55 and 50 + 15 = 65.
    EXPECT_EQ(w, (PixelBlock{1, 55, 1, 65}));
    const OutlineQuad q = outline_corners(r, w);
    EXPECT_EQ(q.ul, (std::array<double, 2>{1, 1})) << "not row or column 0";
    EXPECT_EQ(q.lr, (std::array<double, 2>{51, 41}));
    // A region reaching the last row and column puts those sides beyond the window.
    const RoiCorners far = axis_aligned({700, 900}, {800, 1000});
    const PixelBlock fw = preview_window(far, kW, kH, 15, 15, true);
    EXPECT_EQ(fw.bottom, 1000);
    // Only the upper and left sides are held inside the window. Here the window begins at column
    // 685 and is 116 wide, so the right side falls at 117.
    EXPECT_EQ(outline_corners(far, fw).lr, (std::array<double, 2>{fw.cols() + 1.0, fw.rows() + 1.0}));
}

TEST(RoiPreview, TheCentreMarkShrinksToAPointAndVanishesForCrossedEdges) {
    const RoiCorners small = axis_aligned({101, 201}, {118, 500});  // outline 19 wide
    const PixelBlock w = preview_window(small, kW, kH, 15, 15, true);
    // The shorter side decides: 19 / 20 rounds down to 0, although the outline is 301 high. One
    // column more gives 20 / 20 = 1.
    EXPECT_EQ(centre_mark(outline_corners(small, w), 20).half, 0);
    const RoiCorners wide = axis_aligned({101, 201}, {119, 500});  // 20
    EXPECT_EQ(centre_mark(outline_corners(wide, preview_window(wide, kW, kH, 15, 15, true)), 20).half, 1);

    const gfx::Handle fig = gfx::figure();
    const gfx::Handle ax = gfx::axes(fig);
    // A half length of 0 still adds both lines, each a single point; a negative one adds none.
    const std::vector<gfx::Handle> point = draw_centre_mark(ax, {10, 12, 0});
    ASSERT_EQ(point.size(), 2u);
    EXPECT_EQ(gfx::get_vector(point[0], "XData"), (std::vector<double>{10}));
    EXPECT_TRUE(draw_centre_mark(ax, {10, 12, -1}).empty());
    gfx::close(fig);
}

TEST(RoiPreview, EdgesMovedPastEachOtherAreStillPreviewed) {
    // The left edge moved to column 420, past the right edge at 400.
    const RoiCorners crossed = axis_aligned({420, 201}, {400, 500});
    // The window takes the smaller and the larger of the two edges before adding margins: 400 - 15
    // = 385 and 420 + 15 = 435.
    const PixelBlock w = preview_window(crossed, kW, kH, 15, 15, true);
    EXPECT_EQ(w, (PixelBlock{186, 515, 385, 435})) << "spans both edges";
    const OutlineQuad q = outline_corners(crossed, w);
    // The outline keeps the crossed order: the left side is 420 - 385 = 35, the right side 400 -
    // 385 + 2 = 17. The difference of -18 over 20 has to round down to -1, since rounding towards
    // zero would give a mark of one point.
    EXPECT_EQ(q.ul[0], 35);
    EXPECT_EQ(q.lr[0], 17);
    EXPECT_LT(centre_mark(q, 20).half, 0);
    EXPECT_EQ(region_size_text(crossed, kW, kH)[0], "(-19x300");
    // The picture is the window; the tint block is empty.
    const Image8 im(kH, kW, 3, 50);
    // With left 35 beyond right 17 the tint block holds no pixel, so even the red plane keeps its
    // 50.
    const DisplayCopy c = display_copy(im, w, outline_block(q), 1000, 1000);
    EXPECT_EQ(c.width, 51);
    EXPECT_EQ(c.height, 330);
    for (uint8_t v : c.rgb.data) ASSERT_EQ(v, 50);
}

TEST(RoiPreview, TheStarCrossCoversTheMiddleOfTheOutline) {
    const PixelBlock w = preview_window(kRegion, kW, kH, 15, 15, true);
    const StarCross c = star_cross(outline_corners(kRegion, w));
    EXPECT_DOUBLE_EQ(c.x, 165.5) << "not rounded";
    EXPECT_DOUBLE_EQ(c.y, 165.5);
    // Rows count downwards, so lo is the larger number: 5.25 + 205.4 = 210.65, against hi = 9.75 +
    // 110.6 = 120.35. Each arm spans the middle 30 percent of the 301 pixel side.
    EXPECT_DOUBLE_EQ(c.lo, 0.35 * 15 + 0.65 * 316);
    EXPECT_DOUBLE_EQ(c.hi, 0.65 * 15 + 0.35 * 316);
    EXPECT_DOUBLE_EQ(c.lf, 0.65 * 15 + 0.35 * 316);
    EXPECT_DOUBLE_EQ(c.rt, 0.35 * 15 + 0.65 * 316);
    // The name is compared with its case.
    EXPECT_TRUE(draws_star_cross("star"));
    EXPECT_FALSE(draws_star_cross("Star"));
    EXPECT_FALSE(draws_star_cross("STAR"));
}

// ---- the picture -----------------------------------------------------------------------------

// 1000 x 800 images of each kind, filled with `v` (16-bit: v * 257).
ImageArray filled_image(bool sixteen, int planes, uint8_t v) {
    // Multiplying by 257 puts v in both bytes, so 100 becomes 25700 and is 100 again whether it is
    // divided by 257 or cut to its high byte.
    if (sixteen) return Image16(kH, kW, planes, static_cast<uint16_t>(v * 257));
    return Image8(kH, kW, planes, v);
}

TEST(RoiPreview, TheTintOfEachKindOfImage) {
    const PixelBlock whole = preview_window(kRegion, kW, kH, 15, 15, false);
    const PixelBlock tint = outline_block(outline_corners(kRegion, whole));
    // The tint writes 255 at either depth, and the expected values follow from how each kind is
    // shown: 255 / 257 rounds to 1 in 16-bit colour, while the high byte of 255 is 0 in 16-bit
    // grey.
    const struct {
        const char* what;
        bool sixteen;
        int planes;
        std::array<uint8_t, 3> inside;
    } cases[] = {
        {"8-bit colour: red", false, 3, {255, 100, 100}},
        {"16-bit colour: 255 of 65535 in red", true, 3, {1, 100, 100}},
        {"8-bit grey: white", false, 1, {255, 255, 255}},
        {"16-bit grey, shown by its high byte: black", true, 1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The size limits exceed the image, so nothing is reduced and each shown pixel is one
        // image pixel.
        const DisplayCopy d = display_copy(filled_image(c.sixteen, c.planes, 100), whole, tint, 2000, 2000);
        ASSERT_EQ(d.rgb.rows, 1000);
        ASSERT_EQ(d.rgb.cols, 800);
        // Rows 200..501 and columns 100..401 (1-based), the outline included.
        for (int r : {199, 350, 500})
            for (int col : {99, 250, 400})
                for (int k = 0; k < 3; ++k) EXPECT_EQ(d.rgb(r, col, k), c.inside[k]) << r << "," << col;
        for (int r : {198, 501})
            for (int col : {98, 250, 401}) EXPECT_EQ(d.rgb(r, col, 1), 100) << "outside " << r << "," << col;
        // Row 250 is within the tint's rows, so these two test its left and right limits alone, in
        // the plane that the tint changes for colour images.
        EXPECT_EQ(d.rgb(250, 98, 0), 100);
        EXPECT_EQ(d.rgb(250, 401, 0), 100);
    }
}

TEST(RoiPreview, AReducedPictureAveragesTheTintedImage) {
    // The same block reduced 4 times: each shown pixel the mean of 4 x 4, the tint included.
    Image8 im(kH, kW, 3, 0);
    // The remainder stays below 251, so an untinted sample can never pass for the tint's 255, and
    // neighbouring samples differ enough for a wrong 4 x 4 block to show.
    for (size_t i = 0; i < im.size(); ++i) im.data[i] = static_cast<uint8_t>((i * 37) % 251);
    const PixelBlock whole{1, kH, 1, kW};
    const PixelBlock tint{200, 501, 100, 401};
    const DisplayCopy d = display_copy(im, whole, tint, 200, 250);
    ASSERT_EQ(d.rgb.cols, 200);
    ASSERT_EQ(d.rgb.rows, 250);
    // The rows and columns include blocks that the tint only partly covers. Shown row 49 averages
    // image rows 197 to 200, of which only 200 is tinted; shown column 100 averages columns 401 to
    // 404, of which only 401 is.
    for (int r : {0, 49, 50, 60, 125, 249})
        for (int c : {0, 24, 25, 60, 100, 199})
            for (int k = 0; k < 3; ++k) {
                double sum = 0;
                for (int y = 4 * r; y < 4 * r + 4; ++y)
                    for (int x = 4 * c; x < 4 * c + 4; ++x) {
                        // y and x count from 0, the tint block from 1.
                        const bool in = y + 1 >= 200 && y + 1 <= 501 && x + 1 >= 100 && x + 1 <= 401;
                        sum += (k == 0 && in) ? 255 : im(y, x, k);
                    }
                EXPECT_EQ(d.rgb(r, c, k), std::lround(sum / 16)) << r << "," << c << "," << k;
            }
}

TEST(RoiPreview, AZoomedWindowIsCutFromTheImage) {
    Image8 im(kH, kW, 1, 0);
    // Rows and columns have different weights, so a transposed or shifted cut gives other values.
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) im(r, c) = static_cast<uint8_t>((r + 3 * c) % 256);
    const PixelBlock w = preview_window(kRegion, kW, kH, 15, 15, true);
    const DisplayCopy d = display_copy(im, w, std::nullopt, 1000, 1000);
    EXPECT_EQ(d.width, 330);
    EXPECT_EQ(d.height, 330);
    // Window pixel (1, 1) is image pixel (86, 186).
    EXPECT_EQ(d.rgb(0, 0, 0), (185 + 3 * 85) % 256);
    // The last window pixel is image pixel (415, 515). Reading plane 2 also shows that the single
    // grey plane is copied to all three.
    EXPECT_EQ(d.rgb(329, 329, 2), (514 + 3 * 414) % 256);
}

// ---- the objects drawn ----------------------------------------------------------------------

class PreviewDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        fig_ = gfx::figure();
        ax_ = gfx::axes(fig_);
    }
    // Runs even after a fatal assertion, so a failed test leaves no figure open for the next.
    void TearDown() override { gfx::close(fig_); }
    gfx::Handle fig_, ax_;
};

TEST_F(PreviewDrawing, OutlineAndCentreMarkInTheirOrderAndColours) {
    const OutlineQuad q{{15, 15}, {316, 15}, {15, 316}, {316, 316}};
    const std::vector<gfx::Handle> o = draw_outline(ax_, q);
    ASSERT_EQ(o.size(), 4u);
    // The lines come as bottom, top, left, right, with y = 316 the bottom. The upright ones run
    // from bottom to top.
    const std::vector<std::vector<double>> xs = {{15, 316}, {15, 316}, {15, 15}, {316, 316}};
    const std::vector<std::vector<double>> ys = {{316, 316}, {15, 15}, {316, 15}, {316, 15}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gfx::get_vector(o[i], "XData"), xs[i]) << i;
        EXPECT_EQ(gfx::get_vector(o[i], "YData"), ys[i]) << i;
        EXPECT_EQ(gfx::get_rgb(o[i], "Color"), (gfx::Rgb{1, 0, 0}));
        EXPECT_EQ(gfx::get_number(o[i], "LineWidth"), 1);
    }
    const std::vector<gfx::Handle> m = draw_centre_mark(ax_, {166, 166, 15});
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(gfx::get_vector(m[0], "XData").size(), 31u) << "2 x 15 + 1 whole points";
    EXPECT_EQ(gfx::get_vector(m[0], "XData").front(), 151);
    EXPECT_EQ(gfx::get_vector(m[0], "XData").back(), 181);
    EXPECT_EQ(gfx::get_vector(m[0], "YData"), std::vector<double>(31, 166));
    EXPECT_EQ(gfx::get_vector(m[1], "YData").front(), 151);
    EXPECT_EQ(gfx::get_rgb(m[1], "Color"), (gfx::Rgb{1, 0, 1}));
}

TEST_F(PreviewDrawing, SquaresAreMovedIntoTheWindowAndDrawnSideBySide) {
    const PixelBlock w{186, 515, 86, 415};
    // A patch is left, right, bottom, top in image pixels. Unlike the region's outline its sides
    // lie on the patch's own border pixels: 101 - 86 + 1 = 16 and 300 - 186 + 1 = 115.
    const gfx::Handle sq = draw_patch_squares(ax_, {{101, 200, 300, 201}, {301, 400, 500, 401}}, w);
    const std::vector<double> x = gfx::get_vector(sq, "XData"), y = gfx::get_vector(sq, "YData");
    // Two patches of five points, each followed by a NaN that breaks the line, so one line object
    // can hold every square.
    ASSERT_EQ(x.size(), 12u);
    // (x1, y1) to (x2, y1) to (x2, y2) to (x1, y2) and back, y1 the bottom.
    const std::vector<double> x0(x.begin(), x.begin() + 5), y0(y.begin(), y.begin() + 5);
    EXPECT_EQ(x0, (std::vector<double>{16, 115, 115, 16, 16}));
    EXPECT_EQ(y0, (std::vector<double>{115, 115, 16, 16, 115}));
    EXPECT_TRUE(std::isnan(x[5])) << "the next patch's sides apart";
    EXPECT_EQ(x[6], 216);
    EXPECT_EQ(gfx::get_rgb(sq, "Color"), (gfx::Rgb{0, 1, 1}));
    EXPECT_FALSE(draw_patch_squares(ax_, {}, w)) << "nothing for an empty layout";
}

}  // namespace
}  // namespace cw
