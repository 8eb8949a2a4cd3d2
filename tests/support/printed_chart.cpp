#include "tests/support/printed_chart.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace cw::test {

namespace {

double hue_channel(double m1, double m2, double h) {
    h -= std::floor(h);
    if (h < 1.0 / 6) return m1 + (m2 - m1) * h * 6;
    if (h < 0.5) return m2;
    if (h < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

std::array<double, 3> hsl(double h, double s, double l) {
    if (s <= 0) return {l, l, l};
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return {hue_channel(m1, m2, h + 1.0 / 3), hue_channel(m1, m2, h), hue_channel(m1, m2, h - 1.0 / 3)};
}

// Rows of an image filled by `fn(r)` on a few threads.
template <class F>
void by_rows(int rows, F fn) {
    const int n = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    std::vector<std::thread> workers;
    for (int t = 0; t < n; ++t)
        workers.emplace_back([&, t] {
            for (int r = t; r < rows; r += n) fn(r);
        });
    for (auto& w : workers) w.join();
}

}  // namespace

std::array<double, 3> chart_colour(const ChartLayout& c, double u, double v, int row) {
    if (v < c.strip_end) {
        if (u >= c.steps_width) return {0, 0, 0};
        const int k = std::min(c.steps - 1, static_cast<int>(u / c.steps_width * c.steps));
        const double g = double(k) / (c.steps - 1);
        return {g, g, g};
    }
    if (v < c.band_end) return {0, 0, 0};
    if (v < c.middle_end) {
        if (c.stripes_from >= 0 && v >= c.stripes_from && (row / 2) % 2 == 0) return {0, 0, 0};
        if (u >= c.grey_from) return {0.5, 0.5, 0.5};
        return hsl(u / c.grey_from, 1 - (v - c.band_end) / (c.middle_end - c.band_end), 0.5);
    }
    if (v < c.gap_end) return {1, 1, 1};
    const double l = 1 - (v - c.gap_end) / (1 - c.gap_end);
    if (u >= c.grey_from) return {l, l, l};
    return hsl(u / c.grey_from, 1, l);
}

ColorArray printed_chart(int width, int height, const ChartLayout& layout) {
    ColorArray out(height, width, 3);
    by_rows(height, [&](int r) {
        for (int c = 0; c < width; ++c) {
            const auto rgb = chart_colour(layout, (c + 0.5) / width, (r + 0.5) / height, r);
            for (int k = 0; k < 3; ++k) out(r, c, k) = rgb[k];
        }
    });
    return out;
}

ChartPhoto photograph_chart(const ChartLayout& layout, const ChartPhotoSetup& s) {
    const int sheet_w = s.chart_width + 2 * s.margin, sheet_h = s.chart_height + 2 * s.margin;
    const int width = sheet_w + 2 * s.border, height = sheet_h + 2 * s.border;
    ChartPhoto photo;
    photo.image = ColorArray(height, width, 3);
    const int inset = s.border + s.margin / 2;
    photo.region = {inset + 1, inset + 1, width - inset, height - inset};
    const double cx = width / 2.0, cy = height / 2.0;
    const double a = s.tilt_degrees * 3.14159265358979323846 / 180;
    const double ca = std::cos(a), sa = std::sin(a);
    const double corner2 = cx * cx + cy * cy;
    // What the camera sees at a point of the picture (0-based pixel units).
    auto scene = [&](double x, double y) -> std::array<double, 3> {
        // Back into the sheet's own, untilted frame.
        const double dx = x - cx, dy = y - cy;
        const double sx = cx + ca * dx + sa * dy - s.border, sy = cy - sa * dx + ca * dy - s.border;
        if (sx < 0 || sy < 0 || sx >= sheet_w || sy >= sheet_h) return {s.background, s.background, s.background};
        const double u = (sx - s.margin) / s.chart_width, v = (sy - s.margin) / s.chart_height;
        if (u < 0 || v < 0 || u >= 1 || v >= 1) return {s.paper, s.paper, s.paper};
        const auto ink = chart_colour(layout, u, v, static_cast<int>(sy - s.margin));
        return {s.paper * ink[0], s.paper * ink[1], s.paper * ink[2]};
    };
    by_rows(height, [&](int r) {
        std::mt19937 gen(s.seed * 7919u + static_cast<unsigned>(r));
        std::normal_distribution<double> noise(0, s.noise > 0 ? s.noise : 1);
        for (int c = 0; c < width; ++c) {
            std::array<double, 3> sum{0, 0, 0};
            for (double oy : {0.25, 0.75})
                for (double ox : {0.25, 0.75}) {
                    const auto v = scene(c + ox, r + oy);
                    for (int k = 0; k < 3; ++k) sum[k] += v[k] / 4;
                }
            const double dx = c + 0.5 - cx, dy = r + 0.5 - cy;
            const double light = 1 - s.vignetting * (dx * dx + dy * dy) / corner2;
            for (int k = 0; k < 3; ++k) {
                double v = sum[k] * light;
                if (s.noise > 0) v += noise(gen);
                photo.image(r, c, k) = std::clamp(v, 0.0, 1.0);
            }
        }
    });
    return photo;
}

Image16 to_image16(const ColorArray& a) {
    Image16 out(a.rows, a.cols, a.chans);
    for (size_t i = 0; i < a.size(); ++i)
        out.data[i] = static_cast<uint16_t>(std::lround(std::clamp(a.data[i], 0.0, 1.0) * 65535));
    return out;
}

Image8 to_image8(const ColorArray& a) {
    Image8 out(a.rows, a.cols, a.chans);
    for (size_t i = 0; i < a.size(); ++i)
        out.data[i] = static_cast<uint8_t>(std::lround(std::clamp(a.data[i], 0.0, 1.0) * 255));
    return out;
}

}  // namespace cw::test
