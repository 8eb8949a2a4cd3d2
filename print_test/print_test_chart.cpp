#include "print_test/print_test_chart.h"

#include <algorithm>
#include <cmath>

#include "colour/hsl.h"
#include "platform/core/parallel.h"

namespace cw {

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kPageMm[2] = {180, 270}, kChartMm[2] = {160, 240};

int pixels(double mm, double ppi) { return static_cast<int>(std::lround(mm / kMmPerInch * ppi)); }
}  // namespace

// A photograph of a turned chart is cut along its rows and columns where those are mostly
// chart, so along each edge the cut takes in a thin wedge of what lies beyond the chart, at one
// end of the edge (up to a few millimetres at a degree), and each block's first or last rows
// and columns come from there. The page is drawn so that what the cut takes in reads as the
// chart would, while each row and column beyond the chart stays light enough not to count as
// chart.
std::array<double, 3> print_test_chart_hsl(double u, double v) {
    const PrintTestChartLayout& c = kPrintTestChart;
    const auto step = [&](double x) {
        const int k = std::min(c.steps - 1, static_cast<int>(x / c.steps_width * c.steps));
        return std::array<double, 3>{0, 0, double(k) / (c.steps - 1)};
    };
    // The lightness block's lightness: white in its first ramp_end, black in its last.
    const double ramp = (v - c.middle_end - c.ramp_end) / (1 - c.middle_end - 2 * c.ramp_end);
    const double l = std::clamp(1 - ramp, 0.0, 1.0);
    if (u < 0 || u >= 1 || v < 0 || v >= 1) {
        if (u < -c.tab || u >= 1 + c.tab || v < 0) return {0, 0, 1};
        // The strip's ends run on: paper at its right end would be taken for the scale's
        // white end, paper at its left end would lighten the black step.
        if (v < c.strip_end) return {0, 0, u < 0 ? 0 : c.beyond_steps};
        // Without colour left of the lightness block's first columns, they would be taken
        // for the grey strip.
        if (u < 0 && v >= c.middle_end && v < c.lower_tab_end) return {0, 1, l};
        // Nor paper beside the saturation block: right of its last columns it would be taken
        // for colour, as on the chart; left of its first columns its saturation would
        // outweigh the block's, which would then not count as colour. Both greys are light
        // enough that their columns still read as margin.
        if (v >= c.band_end && v < c.middle_end) return {0, 0, u < 0 ? c.left_grey : c.side_grey};
        return {0, 0, 1};
    }
    if (v < c.strip_end) return u >= c.steps_width ? std::array<double, 3>{0, 0, c.beyond_steps} : step(u);
    if (v < c.band_end) {
        // The lightest steps reach a little into the band: at the scale's foot, turned
        // above the rows the search finds in the middle of the strip, the band would darken
        // them.
        const bool light = u >= c.steps_width * (c.steps - 2) / c.steps && u < c.steps_width;
        if (light && v < c.strip_end + c.skirt) return step(u);
        return {0, 0, 0};
    }
    if (v < c.middle_end) {
        // Grey beside the saturation block, not paper: near white the slightest noise or tint
        // has a high HSL saturation, so paper there would be taken for colour. A light grey
        // keeps the chart's right edge light, so a turned chart's cut there takes in little
        // paper beside the grey strip.
        if (u >= c.grey_from) return {0, 0, c.side_grey};
        return {u / c.grey_from, 1 - (v - c.band_end) / (c.middle_end - c.band_end), 0.5};
    }
    // The lightness block starts at the saturation block's foot: the search starts the lower
    // block at its first bright rows, where a white gap would read as the ramp's top.
    if (u >= c.grey_from) return {0, 0, l};
    return {u / c.grey_from, 1, l};
}

PrintTestChartPage print_test_chart_page(double ppi) {
    PrintTestChartPage p;
    p.ppi = ppi;
    p.width = pixels(kPageMm[0], ppi);
    p.height = pixels(kPageMm[1], ppi);
    p.chart_width = pixels(kChartMm[0], ppi);
    p.chart_height = pixels(kChartMm[1], ppi);
    p.chart_left = (p.width - p.chart_width) / 2;
    p.chart_top = (p.height - p.chart_height) / 2;
    return p;
}

Image16 draw_print_test_chart(const PrintTestChartPage& p) {
    Image16 out(p.height, p.width, 3, 65535);
    parallel_parts(p.height, 64, [&](int first, int end) {
        ColorArray hsl(1, p.width, 3);
        for (int r = first; r < end; ++r) {
            const double v = (r - p.chart_top + 0.5) / p.chart_height;
            for (int c = 0; c < p.width; ++c) {
                const auto x = print_test_chart_hsl((c - p.chart_left + 0.5) / p.chart_width, v);
                std::copy(x.begin(), x.end(), hsl.pixel(c));
            }
            const ColorArray rgb = hsl2rgb(hsl);
            uint16_t* row = out.pixel(size_t(r) * p.width);
            for (size_t i = 0; i < rgb.size(); ++i)
                row[i] = static_cast<uint16_t>(std::lround(std::clamp(rgb.data[i], 0.0, 1.0) * 65535));
        }
    });
    return out;
}

}  // namespace cw
