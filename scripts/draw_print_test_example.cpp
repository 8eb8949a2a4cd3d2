// Draws images/Print_test_example.jpg, the retry dialog's example of a suitable print-test
// region: a photograph of the printed chart on its white sheet, lying a little askew on a
// darker table, with the region to drag outlined in red around the chart, on the paper:
//   g++ -std=c++20 -fPIC draw_print_test_example.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw
//   ./draw images/Print_test_example.jpg
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "../tests/support/chart_colour.h"
#include "example_picture.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int W = 210, H = 300;
    // The sheet and the chart on it, in picture pixels before the tilt.
    const QRectF sheet(28, 22, 154, 256), chart_rect(42, 38, 126, 196);
    const double tilt = -2.0 * 3.14159265358979 / 180, ca = std::cos(tilt), sa = std::sin(tilt);
    const double cx = W / 2.0, cy = H / 2.0;
    std::mt19937 gen(7);
    std::normal_distribution<double> grain(0, 0.012);
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::array<double, 3> sum{0, 0, 0};
            for (double oy : {0.25, 0.75})
                for (double ox : {0.25, 0.75}) {
                    const double dx = x + ox - cx, dy = y + oy - cy;
                    const double sx = cx + ca * dx + sa * dy, sy = cy - sa * dx + ca * dy;
                    std::array<double, 3> c;
                    if (!sheet.contains(sx, sy)) {
                        // A wooden table: warm brown with a few streaks.
                        const double streak = 0.04 * std::sin(sy * 0.35 + 3 * std::sin(sx * 0.02));
                        c = {0.36 + streak, 0.25 + streak, 0.17 + streak};
                    } else if (!chart_rect.contains(sx, sy)) {
                        c = {0.93, 0.93, 0.91};
                    } else {
                        const auto ink = cw::test::chart_colour({}, (sx - chart_rect.left()) / chart_rect.width(),
                                                                (sy - chart_rect.top()) / chart_rect.height(), 0);
                        c = {0.93 * ink[0], 0.93 * ink[1], 0.91 * ink[2]};
                    }
                    for (int k = 0; k < 3; ++k) sum[k] += c[k] / 4;
                }
            const double r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (cx * cx + cy * cy);
            const double light = 1 - 0.22 * r2;
            auto v = [&](int k) { return std::clamp(int(std::lround((sum[k] * light + grain(gen)) * 255)), 0, 255); };
            img.setPixel(x, y, qRgb(v(0), v(1), v(2)));
        }
    // The region to drag: around the chart, on the paper.
    return outline_region_and_save(img, QRectF(35, 31, 140, 220), argc > 1 ? argv[1] : "Print_test_example.jpg");
}
