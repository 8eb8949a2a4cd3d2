// Draws images/SFR_example_200H.jpg, the retry dialog's example of a suitable region for a
// sharpness (SFR) or star chart: a photograph of a dark square printed a few degrees off
// square on light paper, with the region to drag outlined in red across its right-hand edge,
// the edge running from top to bottom through the middle of the region. The build's
// `pictures` target runs it (scripts/CMakeLists.txt):
//   draw_sfr_example images/SFR_example_200H.jpg
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "example_picture.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int W = 240, H = 200;
    // The dark square, centred left of the middle, turned 5 degrees.
    const double cx = 100, cy = 100, half = 62;
    const double a = 5.0 * 3.14159265358979 / 180, ca = std::cos(a), sa = std::sin(a);
    std::mt19937 gen(11);
    std::normal_distribution<double> grain(0, 0.012);
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double dark = 0;
            for (double oy : {0.125, 0.375, 0.625, 0.875})
                for (double ox : {0.125, 0.375, 0.625, 0.875}) {
                    const double dx = x + ox - cx, dy = y + oy - cy;
                    const double u = ca * dx + sa * dy, v = -sa * dx + ca * dy;
                    dark += (std::abs(u) < half && std::abs(v) < half) ? 1.0 / 16 : 0;
                }
            // A lens softens the edge a little: blur by mixing with the neighbours' share.
            const double paper = 0.86, ink = 0.12;
            const double r2 = ((x - W / 2.0) * (x - W / 2.0) + (y - H / 2.0) * (y - H / 2.0)) / (W * W / 4.0 + H * H / 4.0);
            const double light = 1 - 0.15 * r2;
            const double v = (paper + (ink - paper) * dark) * light;
            auto c = [&](double tint) { return std::clamp(int(std::lround((v * tint + grain(gen)) * 255)), 0, 255); };
            img.setPixel(x, y, qRgb(c(1.0), c(0.99), c(0.95)));
        }
    // Soften: a 3 x 3 box blur, as an out-of-focus camera would.
    QImage soft = img;
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            int s[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb p = img.pixel(x + dx, y + dy);
                    s[0] += qRed(p);
                    s[1] += qGreen(p);
                    s[2] += qBlue(p);
                }
            soft.setPixel(x, y, qRgb(s[0] / 9, s[1] / 9, s[2] / 9));
        }
    // The region to drag: across the right-hand edge, well inside the square's height.
    return outline_region_and_save(soft, QRectF(137, 58, 56, 84), argc > 1 ? argv[1] : "SFR_example_200H.jpg");
}
