// The print test's chart as the user prints it: the layout the region search expects, drawn
// on a page with a white margin. The build writes it as print_test_chart.tif (16 bits) and
// print_test_chart.png (8 bits), both sRGB with the profile embedded, beside docs/.
//
// The chart, from its top, by fractions of its height: 11 grey steps from black to white over
// the left 0.85 of its width and mid grey beyond; a black band, into which the two lightest
// steps reach a little; the saturation block (hue across the left 0.88 of the width,
// saturation falling from 1 to 0 down the rows at lightness 0.5, light grey at the right); the
// lightness block (hue across the left 0.88, lightness falling from 1 to 0 down the rows at
// saturation 1) with a grey strip of the same lightness at its right. No white gap parts the
// blocks: the print test's search starts the lower block at its first bright rows, so the
// lightness block's own light top is where it is cut, and its ramp reads whole. Beside the
// chart, for photographs turned by up to a degree either way, the strip's black and mid grey
// run on past its left and right sides, light greys past both sides of the saturation block,
// and the light top of the lightness block past its left side.
#pragma once

#include <array>

#include "platform/core/array.h"

namespace cw {

// Where the chart's parts end, as fractions of its height (from the top) and width.
struct PrintTestChartLayout {
    double strip_end = 0.08;    // the grey steps
    double band_end = 0.12;     // the black band
    double middle_end = 0.40;   // the saturation block; the lightness block runs to the bottom
    // How far the lightness block holds white at its top and black at its foot: about the
    // rows the search leaves out at each of its edges, so that the block it cuts runs from
    // white to black.
    double ramp_end = 0.001;
    double steps_width = 0.85;  // the grey steps' share of the width
    int steps = 11;
    double beyond_steps = 0.5;  // the lightness right of the steps
    double grey_from = 0.88;    // where the blocks end: grey beside both
    // The lightness beside the saturation block: at its right, on the chart and past it, and
    // past the chart's left side.
    double side_grey = 0.75;
    double left_grey = 0.9;
    double skirt = 1.5 / 240;   // how far the two lightest steps reach into the band
    // Beside the chart: how far the strip's ends run on, as a share of the width, and how far
    // down the lightness block's light top runs on at the left.
    double tab = 5.0 / 160;
    double lower_tab_end = 0.65;
};
inline constexpr PrintTestChartLayout kPrintTestChart{};

// The page's colour at (u, v), the chart's fractions from its top left corner (0..1 on the
// chart, beyond on its margin), as HSL (hue a fraction of a turn, saturation, lightness); the
// margin is white but beside the chart.
std::array<double, 3> print_test_chart_hsl(double u, double v);

// The printed page in pixels: the chart, 160 x 240 mm, centred on a white page of 180 x 270 mm
// (which prints on A4 and on Letter).
struct PrintTestChartPage {
    double ppi = 300;
    int width = 0, height = 0;                       // the page
    int chart_left = 0, chart_top = 0;               // the chart's first column and row, 0-based
    int chart_width = 0, chart_height = 0;
};
PrintTestChartPage print_test_chart_page(double ppi = 300);

// The page as 16-bit sRGB values, each pixel the page's colour at its centre.
Image16 draw_print_test_chart(const PrintTestChartPage& page);

}  // namespace cw
