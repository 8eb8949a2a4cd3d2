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

std::array<double, 3> print_test_chart_hsl(double u, double v) {
    const PrintTestChartLayout& c = kPrintTestChart;
    if (v < c.strip_end) {
        if (u >= c.steps_width) return {0, 0, 0};
        const int k = std::min(c.steps - 1, static_cast<int>(u / c.steps_width * c.steps));
        return {0, 0, double(k) / (c.steps - 1)};
    }
    if (v < c.band_end) return {0, 0, 0};
    if (v < c.middle_end) {
        if (u >= c.grey_from) return {0, 0, 0.5};
        return {u / c.grey_from, 1 - (v - c.band_end) / (c.middle_end - c.band_end), 0.5};
    }
    if (v < c.gap_end) return {0, 0, 1};
    const double l = 1 - (v - c.gap_end) / (1 - c.gap_end);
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
    parallel_parts(p.chart_height, 64, [&](int first, int end) {
        ColorArray hsl(1, p.chart_width, 3);
        for (int r = first; r < end; ++r) {
            const double v = (r + 0.5) / p.chart_height;
            for (int c = 0; c < p.chart_width; ++c) {
                const auto x = print_test_chart_hsl((c + 0.5) / p.chart_width, v);
                std::copy(x.begin(), x.end(), hsl.pixel(c));
            }
            const ColorArray rgb = hsl2rgb(hsl);
            uint16_t* row = out.pixel(size_t(p.chart_top + r) * p.width + p.chart_left);
            for (size_t i = 0; i < rgb.size(); ++i)
                row[i] = static_cast<uint16_t>(std::lround(std::clamp(rgb.data[i], 0.0, 1.0) * 65535));
        }
    });
    return out;
}

}  // namespace cw
