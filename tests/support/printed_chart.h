// Photographs of the printed print-test chart, made to order: the chart's bands at given
// fractions, printed on white paper, lying on a darker background, photographed with a small
// tilt, vignetting and noise. Passing charts and charts that fail each step of the region
// search differ only in their band fractions.
//
// The chart, by fractions of its height from the top: 11 grey steps from black to white over
// the left 0.85 of the width and black beyond (to 0.08); a black band (to 0.12); the middle
// block (to 0.40): hue = u / 0.88 across, saturation from 1 down to 0 at lightness 0.5, grey
// 0.5 right of 0.88; a white gap (to 0.45); the lower block to the bottom: hue across at
// saturation 1, lightness from 1 down to 0, right of 0.88 a grey ramp of the same lightness.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/array.h"

namespace cw::test {

struct ChartLayout {
    double strip_end = 0.08;    // the grey-step strip, from the top
    double band_end = 0.12;     // the black band below it
    double middle_end = 0.40;   // the middle colour block
    double gap_end = 0.45;      // the white gap; the lower block runs to the bottom
    double steps_width = 0.85;  // of the width: the grey steps, black beyond
    int steps = 11;
    double grey_from = 0.88;    // of the width: the grey column of both blocks (>= 1: none)
    double stripes_from = -1;   // from here to the gap, black stripes of 2 rows every 4 (< 0: none)
};

// The chart's reflectance at (u, v), both 0..1 from its top left corner; `row` is the chart
// pixel row (for the stripes).
std::array<double, 3> chart_colour(const ChartLayout& layout, double u, double v, int row);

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
    double noise = 0;          // standard deviation of added noise, per sample
    unsigned seed = 1;
};

struct ChartPhoto {
    ColorArray image;                // doubles in 0..1
    // The region a user drags on the sheet, half the margin around the chart: x0, y0, x1, y1
    // (1-based, inclusive).
    std::array<int, 4> region{};
};

// The chart on its paper, photographed: 2 x 2 samples per pixel, then vignetting and noise.
ChartPhoto photograph_chart(const ChartLayout& layout = {}, const ChartPhotoSetup& setup = {});

// Samples as a file holds them.
Image16 to_image16(const ColorArray& a);
Image8 to_image8(const ColorArray& a);

}  // namespace cw::test
