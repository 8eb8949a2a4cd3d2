// A 2-D figure with everything the flat plots use, written to build/artifacts for a person
// to look at: an a*b*-like colour plane, dotted and solid rings, markers, "+" grid texts,
// arrows, a legend, a colour bar and a TeX title.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "tests/support/fixtures.h"

namespace cw::gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(GraphicsDemo, FlatPlotWithImageLinesMarkersLegendColourBar) {
    const Handle fig = figure({{"Position", {0, 0, 800, 620}}, {"Color", {0.94, 0.94, 0.94}}});
    const Handle ax = axes(fig);

    // a colour plane: hue around the centre, lighter upwards
    Image8 plane(121, 141, 3);
    for (int r = 0; r < plane.rows; ++r)
        for (int c = 0; c < plane.cols; ++c) {
            // Column 70 and row 60 are the middle of the 141 by 121 plane, so a runs from -70 to
            // 70 and b from -60 to 60, the same ranges as XData and YData below.
            const double a = c - 70.0, b = r - 60.0;
            const double h = std::atan2(b, a);
            // Colour strength grows with distance and is capped at 80 units; a corner, about 92
            // away, is already at the cap.
            const double chroma = std::min(1.0, std::hypot(a, b) / 80);
            const double light = 0.55 + 0.35 * r / plane.rows;
            for (int k = 0; k < 3; ++k) {
                // The three channels follow the same cosine a third of a turn apart, so the hue
                // circles the centre.
                const double v = light + 0.35 * chroma * std::cos(h - 2 * kPi * k / 3);
                // Near the top v can reach about 1.25, so it is clamped before the cast to eight
                // bits.
                plane(r, c, k) = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
        }
    ASSERT_TRUE(image(ax, plane, {{"XData", {-70, 70}}, {"YData", {-60, 60}}}));
    set(ax, "YDir", "normal");
    // Without hold, the next plot call would replace the image instead of drawing over it.
    hold(ax, true);
    for (int x = -60; x <= 60; x += 20)
        for (int y = -40; y <= 60; y += 20)
            text(ax, x, y, "+", {{"HorizontalAlignment", "center"},
                                 {"Color", {0.55 + 0.002 * (y + 40), 0.55 + 0.002 * (y + 40), 0.6}}});

    // Handles are collected in drawing order because the legend pairs them with its names by
    // position.
    std::vector<Handle> rings;
    const double radii[] = {55, 42, 30, 18};
    const Rgb colours[] = {{0, 0, 0}, {0, 0, 1}, {0, 0.6, 0}, {0.8, 0, 0}};
    std::vector<double> ix, iy;
    // Running to 256 inclusive repeats the first point, which closes the outline.
    for (int i = 0; i <= 256; ++i) {
        const double t = 2 * kPi * i / 256;
        ix.push_back(58 * std::cos(t) + 4 * std::cos(3 * t));
        iy.push_back(50 * std::sin(t));
    }
    rings.push_back(plot(ax, ix, iy, {{"LineStyle", ":"}, {"LineWidth", 1.5}, {"Color", {0.2, 0.2, 0.2}}}));
    for (int k = 0; k < 4; ++k) {
        std::vector<double> x, y;
        for (int i = 0; i <= 256; ++i) {
            const double t = 2 * kPi * i / 256;
            x.push_back(radii[k] * std::cos(t) * 1.1);
            y.push_back(radii[k] * std::sin(t) * 0.9 + 3);
        }
        rings.push_back(plot(ax, x, y, {{"LineWidth", 1.5}, {"Color", colours[k]}}));
    }
    std::vector<double> mx, my;
    // Radius 42 with the same stretch and shift as the rings puts twelve markers, 30 degrees
    // apart, on the second solid ring.
    for (int u = 0; u < 12; ++u) {
        mx.push_back(42 * 1.1 * std::cos(2 * kPi * u / 12));
        my.push_back(42 * 0.9 * std::sin(2 * kPi * u / 12) + 3);
    }
    plot(ax, mx, my, {{"LineStyle", "none"}, {"Marker", "o"}, {"MarkerSize", 6},
                      {"MarkerEdgeColor", {0.5, 0.5, 0.5}}, {"MarkerFaceColor", {1, 0.8, 0.2}}});
    plot(ax, mx, std::vector<double>(my.begin(), my.end()), "k+");
    // The points are moved in place once the circles and plus signs have been plotted, so the
    // squares appear 24 units lower.
    for (double& v : my) v -= 24;
    plot(ax, mx, my, {{"LineStyle", "none"}, {"Marker", "s"}, {"MarkerSize", 5},
                      {"MarkerFaceColor", {0.3, 0.7, 1}}, {"MarkerEdgeColor", {0, 0, 0}}});
    plot(ax, {-60, -50, -40}, {-50, -45, -50}, "r.-", {{"MarkerSize", 14}});
    quiver(ax, {-20, 0, 20}, {-30, -30, -30}, {10, 0, -10}, {10, 15, 10}, 0, {{"Color", {0.6, 0, 0.6}}});
    // The dotted outline was pushed first and takes "Input"; the solid rings follow from the
    // largest to the smallest.
    legend(ax, rings, {"Input", "S=1.0", "S=0.8", "S=0.6", "S=0.4"},
           {{"Location", "southwest"}, {"Color", {0.7, 0.85, 0.95}}});
    set(ax, {{"XLim", {-70, 70}}, {"YLim", {-60, 60}}});
    // With the interpreter off, the underscores in the file name print as they are instead of
    // starting subscripts.
    text(ax, 68, 56, "Input:  my_profile_v2.icc", {{"HorizontalAlignment", "right"},
                                                   {"Interpreter", "none"}, {"FontSize", 7},
                                                   {"Color", {0.2, 0.2, 0.4}}});
    text(ax, 68, 50, "Output: sRGB_IEC61966-2.1", {{"HorizontalAlignment", "right"},
                                                   {"Interpreter", "none"}, {"FontSize", 7},
                                                   {"Color", {0.2, 0.2, 0.4}}});
    set(ax, "CLim", {0, 100});
    colorbar(ax, "vert");
    title(ax, "\\DeltaE*_a_b of a demonstration; L(HSL) from 0.1 to 0.9", {{"FontWeight", "bold"}});
    xlabel(ax, "a*\nsecond line", {{"FontWeight", "bold"}});
    ylabel(ax, "b*", {{"FontWeight", "bold"}});

    const QImage img = render_figure(fig);
    ASSERT_EQ(img.size(), QSize(800, 620));
    const auto path = test::artifact_path("graphics_2d_demo.png");
    ASSERT_TRUE(img.save(QString::fromStdString(path.string())));
    // the legend's blue background in its lower left corner
    const AxesLayout L = layout_axes(ax);
    // Screen y grows downwards, so subtracting from the bottom moves up into the box. The sample
    // relies on the southwest legend covering the point 9 pixels in from both sides.
    const QRgb bg = img.pixel(static_cast<int>(L.box.x) + 9, static_cast<int>(L.box.bottom()) - 9);
    // 0.7 * 255 = 178.5 and 0.95 * 255 = 242.25, so a tolerance of 1 accepts either rounding.
    EXPECT_NEAR(qRed(bg), 179, 1);
    EXPECT_NEAR(qBlue(bg), 242, 1);
    close(fig);
}

TEST(GraphicsDemo, ToneCurvesWithReversedAxes) {
    const Handle fig = figure({{"Position", {0, 0, 640, 480}}});
    const Handle ax = axes(fig, {{"Position", {0.13, 0.13, 0.8, 0.78}}});
    hold(ax, true);
    std::vector<double> x, d_in, d_out;
    for (int i = 0; i < 254; ++i) {
        // Levels fall from 1 to 2/255, so x ends near -2.11, just past the left limit of -2 set
        // below.
        const double level = std::max(0.001, 1 - i / 255.0);
        x.push_back(std::log10(level));
        // The floor of 1e-4 caps the density at 4, which the two darkest samples reach.
        d_in.push_back(-std::log10(std::max(1e-4, std::pow(level, 2.2))));
        // The added 0.005 keeps the density below about 2.3, so this curve flattens out within the
        // axis limit of 2.5.
        d_out.push_back(-std::log10(std::max(1e-4, 0.97 * std::pow(level, 2.0) + 0.005)));
    }
    const Handle a = plot(ax, x, d_in, {{"Color", {0, 0.9, 0}}});
    const Handle b = plot(ax, x, d_out, "k.-", {{"MarkerSize", 6}});
    legend(ax, {a, b}, {"Input density", "Output density"}, {{"Location", 2}});
    axis_limits(ax, {-2, 0, 0, 2.5});
    set(ax, "YDir", "reverse");
    grid(ax, true);
    xlabel(ax, "Log(Pixel level / 255)", {{"FontWeight", "bold"}});
    ylabel(ax, "Output Density", {{"FontWeight", "bold"}});
    // The escaped underscores print literally under the TeX interpreter, unlike the subscripts in
    // the first figure's title.
    title(ax, "Print test: my\\_chart\\_2024", {{"FontWeight", "bold"}, {"Color", {0.2, 0.2, 0.2}}});
    // With y reversed, 2.33 lies near the bottom; right alignment makes both lines of text extend
    // left from the edge.
    text(ax, -0.06, 2.33, "2024-05-01 12:00\nDmax =2.05", {{"HorizontalAlignment", "right"}, {"FontSize", 8}});
    const QImage img = render_figure(fig);
    ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path("graphics_tone_curves.png").string())));
    close(fig);
}

TEST(GraphicsDemo, ImageViewWithHorizontalColourBar) {
    const Handle fig = figure({{"Position", {0, 0, 700, 420}}});
    const Handle ax = axes(fig);
    Matrix map(60, 150, 1);
    // The waves stay within -3 and 3, and the slow rise along the columns adds up to 4.47, so
    // peaks differ from left to right. Dividing by 15.0 and 12.0 avoids whole-number steps.
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.cols; ++c)
            map(r, c) = 3 * std::sin(c / 15.0) * std::cos(r / 12.0) + 0.03 * c;
    ASSERT_TRUE(imagesc(ax, map));
    axis(ax, "image");
    set(ax, {{"XTickLabel", {}}, {"YTickLabel", {}}});
    xlabel(ax, "\\DeltaE*_a_b (CIE76)  [1,2]    2024-05-01 12:00", {{"FontWeight", "bold"}});
    // Flipping the rows gives low values the red end of the map and high values the blue end.
    colormap(fig, flip_rows(jet(64)));
    colorbar(ax, "horiz");
    // A path needs the interpreter off, as its backslashes would otherwise read as TeX commands.
    title(ax, "C:\\Pictures\\my_image_v2.tif", {{"Interpreter", "none"}, {"FontWeight", "bold"}});
    const QImage img = render_figure(fig);
    ASSERT_TRUE(img.save(QString::fromStdString(test::artifact_path("graphics_image_view.png").string())));
    close(fig);
}

}  // namespace
}  // namespace cw::gfx
