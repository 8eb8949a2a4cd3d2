// Draws images/Print_test_example.jpg, the retry dialog's example of a suitable print-test
// region: a photograph of the printed chart on its white sheet, lying a little askew on a
// darker table, with the region to drag outlined in red around the chart, on the paper:
//   g++ -std=c++20 -fPIC draw_print_test_example.cpp $(pkg-config --cflags --libs Qt6Gui) -o draw
//   ./draw images/Print_test_example.jpg
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <array>
#include <cmath>
#include <random>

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
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
    return {hue_channel(m1, m2, h + 1.0 / 3), hue_channel(m1, m2, h), hue_channel(m1, m2, h - 1.0 / 3)};
}

// The chart at (u, v) from its top left corner: grey steps over a black band, the middle
// block (saturation falling), the white gap, the lower block (lightness falling), grey at the
// right of both blocks.
std::array<double, 3> chart(double u, double v) {
    if (v < 0.08) {
        if (u >= 0.85) return {0, 0, 0};
        const double g = std::floor(u / 0.85 * 11) / 10;
        return {g, g, g};
    }
    if (v < 0.12) return {0, 0, 0};
    if (v < 0.40) return u >= 0.88 ? std::array<double, 3>{0.5, 0.5, 0.5} : hsl(u / 0.88, 1 - (v - 0.12) / 0.28, 0.5);
    if (v < 0.45) return {1, 1, 1};
    const double l = 1 - (v - 0.45) / 0.55;
    return u >= 0.88 ? std::array<double, 3>{l, l, l} : hsl(u / 0.88, 1, l);
}

}  // namespace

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
                        const auto ink = chart((sx - chart_rect.left()) / chart_rect.width(),
                                               (sy - chart_rect.top()) / chart_rect.height());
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
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 20, 20), 2.2, Qt::DashLine));
    p.drawRect(QRectF(35, 31, 140, 220));
    p.end();
    return img.save(argc > 1 ? argv[1] : "Print_test_example.jpg", "JPG", 92) ? 0 : 1;
}
