// Photographs of the printed print-test chart, made to order: the chart's bands at given
// fractions, printed on white paper, lying on a darker background, photographed with a small
// tilt, blur, vignetting and noise. Passing charts and charts that fail each step of the region
// search differ only in their band fractions (the chart's colours: chart_colour.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/array.h"
#include "tests/support/chart_colour.h"

namespace cw::test {

// The chart alone, `width` x `height` pixels, RGB doubles in 0..1 (white = 1), one sample at
// each pixel's centre.
ColorArray printed_chart(int width, int height, const ChartLayout& layout = {});

struct ChartPhotoSetup {
    int chart_width = 300, chart_height = 450;
    int margin = 20;           // white paper around the chart, pixels
    int border = 40;           // background around the paper
    double paper = 0.93;       // the paper's reflectance under the light
    double background = 0.25;  // the darker table
    double tilt_degrees = 0;   // the whole sheet turned about the picture's centre
    double vignetting = 0;     // the corners darker by this share (0..0.3)
    double blur = 0;           // standard deviation of the lens's Gaussian blur, pixels
    double noise = 0;          // standard deviation of added noise, per sample
    // The exposure: the light (sRGB-decoded) times this, clipped at the sensor's maximum; 1
    // leaves the values as they are.
    double exposure = 1;
    // The print's chroma as a share of the chart's: each ink colour moved towards the grey of
    // its HSL lightness, so its HSL saturation scales by this.
    double chroma = 1;
    unsigned seed = 1;
    // The chart photographed at an angle: where each of its corners (ul, ur, ll, lr) lands,
    // as a shift [dx dy] in pixels from its place in a straight photograph; the whole sheet
    // follows the same perspective warp. All zero: no warp.
    std::array<std::array<double, 2>, 4> keystone{};
};

struct ChartPhoto {
    ColorArray image;                // doubles in 0..1
    // The region a user drags on the sheet, half the margin around the chart: x0, y0, x1, y1
    // (1-based, inclusive).
    std::array<int, 4> region{};
    // The chart's own pixels: x0, y0, x1, y1 (1-based, inclusive), before any warp.
    std::array<int, 4> chart{};
    // The centres of the chart's four corner pixels as photographed (ul, ur, ll, lr), [x y] in
    // 1-based image pixels: the chart's corners in the tilted and warped photograph.
    std::array<std::array<double, 2>, 4> corners{};
};

// The chart on its paper, photographed: 2 x 2 samples per pixel, then blur, vignetting and
// noise.
ChartPhoto photograph_chart(const ChartLayout& layout = {}, const ChartPhotoSetup& setup = {});

// What such a photograph records of an ink (RGB in 0..1) away from edges, in the middle of
// the picture and without noise: the ink as printed, on the paper, exposed.
std::array<double, 3> photographed_ink(const ChartPhotoSetup& setup, const std::array<double, 3>& ink);

// The reflectance of a printed sheet at chart fractions (u, v), also outside 0..1 on the
// margin, where a page may print more than its chart (white = 1).
using SheetInk = std::function<std::array<double, 3>(double u, double v)>;
// A sheet photographed as photograph_chart photographs the print-test chart.
ChartPhoto photograph_sheet(const SheetInk& ink, const ChartPhotoSetup& setup = {});

// ---- charts of patches --------------------------------------------------------------------
// Grid, ring and strip charts: rectangles of colour on white paper, each at chart fractions
// (centre u, v from the chart's top left; width and height as shares of the chart's), the
// patches numbered as the chart's description numbers them.

struct ChartPatch {
    double u, v, w, h;
    std::array<double, 3> rgb;
};
using PatchChart = std::vector<ChartPatch>;

// C columns by R rows of cells, patch i in column (i-1) mod C and row (i-1) / C, each covering
// `fill` of its cell in both directions, in colours of changing hue and lightness.
PatchChart grid_chart(int columns, int rows, double fill);
// The border cells of an n x n grid, clockwise from the top-left cell, each covering `fill`
// of its cell.
PatchChart ring_chart(int n, double fill);
// n grey steps from black to white in one row across the chart, each `fill` of its share of
// the width and of the chart's height.
PatchChart strip_chart(int n, double fill);

// The reflectance at (u, v): the colour of the patch there, white paper elsewhere.
std::array<double, 3> patch_chart_colour(const PatchChart& chart, double u, double v);

// A patch chart photographed as photograph_chart photographs the print-test chart.
ChartPhoto photograph_patch_chart(const PatchChart& chart, const ChartPhotoSetup& setup = {});

// ---- slanted edges ---------------------------------------------------------------------------
// The subject of a sharpness measurement: a dark and a light field parted by a straight edge
// through the picture's centre, a few degrees off the vertical (dark on the left) or, turned,
// off the horizontal (dark above).

struct EdgeSetup {
    int width = 200, height = 200;
    double slant_degrees = 5;
    bool turned = false;
    double dark = 0.15, light = 0.8;
    // The planes that show the edge; the others hold the mean of dark and light.
    std::array<bool, 3> planes{true, true, true};
    double noise = 0.01;  // standard deviation per sample
    unsigned seed = 1;
};

// RGB doubles in 0..1, 4 x 4 samples per pixel across the edge.
ColorArray slanted_edge(const EdgeSetup& setup = {});

// A uniform grey field with noise.
ColorArray uniform_grey(int width, int height, double grey, double noise = 0.01, unsigned seed = 1);

// Samples as a file holds them.
Image16 to_image16(const ColorArray& a);
Image8 to_image8(const ColorArray& a);

}  // namespace cw::test
