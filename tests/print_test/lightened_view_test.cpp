// The lightened view of the corner-adjustment preview: the sharpened plane by the number, the
// plane it takes of each kind of image, the light map and the reduced picture.
#include "print_test/lightened_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cw {
namespace {

TEST(LightenedView, AFlatAreaKeepsItsValueAndTheWindowsBorderBrightens) {
    // A flat 100 inside a window of a larger image: the filter sees zeros only beyond the
    // window, whatever the image holds there.
    Image8 im(40, 50, 1, 100);
    for (int c = 0; c < 50; ++c) im(0, c) = 7;  // outside the window: not seen
    const PixelBlock window{5, 24, 11, 40};        // 20 rows x 30 columns
    const Matrix p = lightened_plane(im, window);
    ASSERT_EQ(p.rows, 20);
    ASSERT_EQ(p.cols, 30);
    EXPECT_EQ(p(10, 10), 100) << "5 x 100 - 4 x 100";
    EXPECT_EQ(p(0, 10), 255) << "an edge: two diagonal neighbours inside, 300, clamped";
    EXPECT_EQ(p(10, 29), 255);
    EXPECT_EQ(p(0, 0), 255) << "a corner: one diagonal neighbour inside, 400, clamped";
    EXPECT_EQ(p(19, 29), 255);
    // Direct neighbours do not count: a bright pixel darkens only its diagonal neighbours.
    Image8 spot(9, 9, 1, 100);
    spot(4, 4) = 120;
    const Matrix s = lightened_plane(spot, {1, 9, 1, 9});
    EXPECT_EQ(s(4, 4), 5 * 120 - 4 * 100);
    EXPECT_EQ(s(3, 4), 100);
    EXPECT_EQ(s(3, 3), 500 - 3 * 100 - 120);
    // A dark pixel among bright ones goes below 0 and is clamped.
    spot(4, 4) = 0;
    EXPECT_EQ(lightened_plane(spot, {1, 9, 1, 9})(4, 4), 0);
}

TEST(LightenedView, OnlyTheGreenPlaneAndSixteenBitsByTheirHighByte) {
    const struct {
        const char* what;
        ImageArray im;
    } cases[] = {
        {"8-bit colour: green", [] {
             Image8 a(12, 12, 3, 0);
             for (int r = 0; r < 12; ++r)
                 for (int c = 0; c < 12; ++c) {
                     a(r, c, 0) = static_cast<uint8_t>(r * 20);  // red and blue vary, unseen
                     a(r, c, 1) = 100;
                     a(r, c, 2) = static_cast<uint8_t>(c * 20);
                 }
             return ImageArray(a);
         }()},
        {"16-bit colour", ImageArray(Image16(12, 12, 3, 100 * 256 + 255))},
        {"16-bit grey", ImageArray(Image16(12, 12, 1, 100 * 256 + 255))},
        {"8-bit grey", ImageArray(Image8(12, 12, 1, 100))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Matrix p = lightened_plane(c.im, {1, 12, 1, 12});
        for (int r = 1; r < 11; ++r)
            for (int col = 1; col < 11; ++col) ASSERT_EQ(p(r, col), 100) << r << "," << col;
    }
}

TEST(LightenedView, TheLightMap) {
    const std::vector<double> map = lightmap();
    ASSERT_EQ(map.size(), 256u);
    EXPECT_EQ(map[0], 0);
    EXPECT_DOUBLE_EQ(map[255], 1);
    EXPECT_DOUBLE_EQ(map[99], std::sqrt(99 / 255.0));
    // A value v shows row floor(v) of the map (rows from 1); below 1, row 1.
    EXPECT_DOUBLE_EQ(lightmap_grey(100), map[99]);
    EXPECT_DOUBLE_EQ(lightmap_grey(100.9), map[99]);
    EXPECT_EQ(lightmap_grey(0.7), 0);
    EXPECT_EQ(lightmap_grey(1), 0);
    EXPECT_DOUBLE_EQ(lightmap_grey(255), map[254]);
}

TEST(LightenedView, ThePictureShownFullSizeAndReduced) {
    Image8 im(200, 300, 3, 0);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 300; ++c) im(r, c, 1) = static_cast<uint8_t>((r * 7 + c * 3) % 200 + 20);
    const PixelBlock window{21, 180, 31, 270};
    const Matrix p = lightened_plane(im, window);
    const DisplayCopy full = lightened_copy(im, window, 1000, 1000);
    ASSERT_EQ(full.rgb.rows, 160);
    ASSERT_EQ(full.rgb.cols, 240);
    EXPECT_EQ(full.width, 240);
    EXPECT_EQ(full.height, 160);
    for (int r = 0; r < 160; r += 7)
        for (int c = 0; c < 240; c += 11) {
            const auto want = std::lround(255 * lightmap_grey(p(r, c)));
            ASSERT_EQ(full.rgb(r, c, 0), want) << r << "," << c;
            ASSERT_EQ(full.rgb(r, c, 2), want);
        }
    // Reduced 4 times: each shown pixel the mean of the greys of its 4 x 4 block.
    const DisplayCopy small = lightened_copy(im, window, 60, 40);
    ASSERT_EQ(small.rgb.cols, 60);
    ASSERT_EQ(small.rgb.rows, 40);
    for (int r = 0; r < 40; r += 3)
        for (int c = 0; c < 60; c += 5) {
            double sum = 0;
            for (int y = 4 * r; y < 4 * r + 4; ++y)
                for (int x = 4 * c; x < 4 * c + 4; ++x) sum += 255 * lightmap_grey(p(y, x));
            ASSERT_NEAR(small.rgb(r, c, 1), sum / 16, 0.5 + 1e-9) << r << "," << c;
        }
}

}  // namespace
}  // namespace cw
