// Pictures of what the conversions draw, left in build/artifacts for a person to look at:
// the HSL target zones, an a*b* plane and the chromaticity-diagram background with the
// spectral locus.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "colour/chromaticity.h"
#include "colour/hsl.h"
#include "colour/rgb_working_spaces.h"
#include "colour/smoothing.h"
#include "tests/support/fixtures.h"

namespace cw {
namespace {

QImage to_qimage(const ColorArray& rgb) {
    QImage img(rgb.cols, rgb.rows, QImage::Format_RGB32);
    for (int r = 0; r < rgb.rows; ++r)
        for (int c = 0; c < rgb.cols; ++c) {
            auto v = [&](int k) {
                return static_cast<int>(std::lround(std::clamp(rgb(r, c, k), 0.0, 1.0) * 255));
            };
            img.setPixel(c, r, qRgb(v(0), v(1), v(2)));
        }
    return img;
}

TEST(ColourPictures, HslZonesAndAbPlane) {
    // hue across, lightness falling down the rows at S = 1, then saturation falling at L = 0.5
    ColorArray hsl(256, 512, 3);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 512; ++c) {
            hsl(r, c, 0) = (c % 256) / 255.0;
            hsl(r, c, 1) = c < 256 ? 1 : 1 - r / 255.0;
            hsl(r, c, 2) = c < 256 ? 1 - r / 255.0 : 0.5;
        }
    const ColorArray rgb = hsl2rgb(hsl);
    ASSERT_TRUE(to_qimage(rgb).save(QString::fromStdString(test::artifact_path("hsl_zones.png"))));
    EXPECT_NEAR(rgb(127, 0, 0), 1, 1e-12);  // hue 0, S = 1, L just above 0.5: red
    EXPECT_LT(rgb(127, 0, 1), 0.01);

    // a*b* plane at L* = 60, sRGB, clipped colours outside the gamut
    ColorArray lab(241, 241, 3);
    for (int r = 0; r < 241; ++r)
        for (int c = 0; c < 241; ++c) {
            lab(r, c, 0) = 60;
            lab(r, c, 1) = c - 120.0;
            lab(r, c, 2) = 120.0 - r;
        }
    const ColorArray ab = imgrescale(lab2rgb(lab), {482, 482});
    ASSERT_TRUE(to_qimage(ab).save(QString::fromStdString(test::artifact_path("ab_plane_L60.png"))));
    EXPECT_GT(ab(241, 481, 0), ab(241, 481, 1));  // +a* is red
}

TEST(ColourPictures, ChromaticityBackgroundAndLocus) {
    // xy plane, each point at Y = 0.3 through eciRGB and scaled to its largest channel, as a
    // chromaticity diagram colours its background
    const int n = 400;
    ColorArray xyY(n, n, 3);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            xyY(r, c, 0) = 0.8 * c / (n - 1);
            xyY(r, c, 1) = 0.9 * (n - 1 - r) / (n - 1);
            xyY(r, c, 2) = 0.3;
        }
    ColorArray rgb = xyz2rgb(xyy2xyz(xyY), "ECI");
    for (size_t i = 0; i < static_cast<size_t>(rgb.pixels()); ++i) {
        double* p = rgb.pixel(i);
        const double m = std::max({p[0], p[1], p[2], 1e-9});
        for (int k = 0; k < 3; ++k) p[k] = std::max(p[k], 0.0) / m;
    }
    QImage img = to_qimage(rgb);
    std::vector<double> nm;
    for (int w = 380; w <= 700; ++w) nm.push_back(w * 1e-9);
    const ColorArray locus = ccordxyz(nm);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        QPolygonF line;
        for (int i = 0; i < locus.rows; ++i)
            line << QPointF(locus.pixel(i)[0] / 0.8 * (n - 1),
                            (n - 1) - locus.pixel(i)[1] / 0.9 * (n - 1));
        line << line.front();
        p.drawPolyline(line);
    }
    ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path("xy_locus.png"))));
    // the locus is a smooth horseshoe: x falls to about 0.004 near 505 nm, y peaks near 520 nm
    double min_x = 1, max_y = 0;
    for (int i = 0; i < locus.rows; ++i) {
        min_x = std::min(min_x, locus.pixel(i)[0]);
        max_y = std::max(max_y, locus.pixel(i)[1]);
    }
    EXPECT_NEAR(min_x, 0.0037, 0.002);
    EXPECT_NEAR(max_y, 0.834, 0.002);
}

}  // namespace
}  // namespace cw
