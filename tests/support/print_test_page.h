// Photographs of the page the program prints for its print test (print_test/print_test_chart.h),
// made in code: the page as drawn, on its sheet, turned, exposed and printed as a case asks.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "print_test/print_test_chart.h"
#include "print_test/roi.h"
#include "tests/support/printed_chart.h"

namespace cw::test {

// The page as the program draws it, at `ppi`, as a photograph's ink: its reflectance at the
// chart's fractions (u, v), also on its margin, bilinearly between its pixels; white beyond
// the page.
inline SheetInk drawn_print_test_page(double ppi) {
    const PrintTestChartPage page = print_test_chart_page(ppi);
    const auto drawn = std::make_shared<const Image16>(draw_print_test_chart(page));
    return [page, drawn](double u, double v) -> std::array<double, 3> {
        const Image16& im = *drawn;
        const double x = page.chart_left + u * page.chart_width - 0.5, y = page.chart_top + v * page.chart_height - 0.5;
        if (x < 0 || y < 0 || x > im.cols - 1 || y > im.rows - 1) return {1, 1, 1};
        const int x0 = std::min(static_cast<int>(x), im.cols - 2), y0 = std::min(static_cast<int>(y), im.rows - 2);
        const double fx = x - x0, fy = y - y0;
        std::array<double, 3> out{};
        for (int k = 0; k < 3; ++k)
            out[k] = ((1 - fy) * ((1 - fx) * im(y0, x0, k) + fx * im(y0, x0 + 1, k)) +
                      fy * ((1 - fx) * im(y0 + 1, x0, k) + fx * im(y0 + 1, x0 + 1, k))) / 65535.0;
        return out;
    };
}

// How a print of the page is photographed.
struct PagePhoto {
    double degrees = 0;   // the sheet turned
    double exposure = 1;  // ChartPhotoSetup::exposure
    double noise = 0.01;
    double chroma = 1;    // ChartPhotoSetup::chroma
    int width = 800;      // of the chart, pixels; 1.5 times as tall
};

// The setup of such a photograph, 800 pixels across the chart (a crop the search halves): the
// sheet on a darker table, blurred (0.7 pixels) and a little darker in the corners.
inline ChartPhotoSetup print_test_page_setup(const PagePhoto& p) {
    ChartPhotoSetup setup;
    setup.chart_width = p.width;
    setup.chart_height = p.width * 3 / 2;
    setup.margin = p.width / 16;  // the page's 10 mm
    setup.border = 30;
    setup.tilt_degrees = p.degrees;
    setup.blur = 0.7;
    setup.noise = p.noise;
    setup.vignetting = 0.05;
    setup.exposure = p.exposure;
    setup.chroma = p.chroma;
    return setup;
}

inline ChartPhoto photograph_print_test_page(const PagePhoto& p) {
    const ChartPhotoSetup setup = print_test_page_setup(p);
    return photograph_sheet(drawn_print_test_page(setup.chart_width / 160.0 * 25.4), setup);
}

// The region a user drags around the photographed chart: the box around its four corners,
// `margin` pixels of paper beyond them.
inline RoiCorners around_chart(const ChartPhoto& photo, int margin) {
    double x0 = photo.corners[0][0], y0 = photo.corners[0][1], x1 = x0, y1 = y0;
    for (const auto& c : photo.corners)
        x0 = std::min(x0, c[0]), y0 = std::min(y0, c[1]), x1 = std::max(x1, c[0]), y1 = std::max(y1, c[1]);
    return axis_aligned({static_cast<int>(std::floor(x0)) - margin, static_cast<int>(std::floor(y0)) - margin},
                        {static_cast<int>(std::ceil(x1)) + margin, static_cast<int>(std::ceil(y1)) + margin});
}

}  // namespace cw::test
