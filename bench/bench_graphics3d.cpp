// One frame of the 3-D gamut view at 800 x 600: a lit 128 x 128-vertex surface with its
// floor contour, a 73 x 73 transparent wireframe and the 3-D box, rendered as the plot
// widget does on every step of a rotation; on one thread (/1) and on several (/0).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/model/plot3d.h"
#include "platform/graphics/render/raster3d.h"
#include "platform/graphics/render/renderer.h"

namespace {

using namespace cw::gfx;

constexpr double kPi = 3.14159265358979323846;

void solid(int n, double grow, cw::Matrix& a, cw::Matrix& b, cw::Matrix& L, cw::ColorArray& rgb) {
    a = b = L = cw::Matrix(n, n, 1);
    rgb = cw::ColorArray(n, n, 3);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double light = 1.0 - static_cast<double>(i) / (n - 1);
            const double hue = 2 * kPi * j / (n - 1);
            const double chroma = (70 + 25 * std::cos(3 * hue)) * std::sin(kPi * light) * grow;
            a(i, j) = chroma * std::cos(hue);
            b(i, j) = chroma * std::sin(hue);
            L(i, j) = 100 * light;
            for (int k = 0; k < 3; ++k)
                rgb(i, j, k) = 0.5 + 0.4 * std::sin(kPi * light) * std::cos(hue - 2 * kPi * k / 3);
        }
}

void BM_Render3dGamutFrame(benchmark::State& state) {
    const Handle fig = figure({{"Position", {1, 1, 800, 600}}, {"Renderer", "opengl"}});
    const Handle ax = axes(fig);
    cw::Matrix a, b, L;
    cw::ColorArray rgb;
    solid(128, 1.0, a, b, L, rgb);
    surfc(ax, a, b, L, rgb, {{"FaceColor", "interp"}, {"EdgeColor", "none"}, {"FaceLighting", "gouraud"},
                             {"AmbientStrength", 0.8}, {"DiffuseStrength", 0.5}, {"SpecularStrength", 0}});
    hold(ax, true);
    solid(73, 1.3, a, b, L, rgb);
    surface(ax, a, b, L, {{"CData", rgb}, {"FaceColor", {0.8, 0.8, 0.8}}, {"EdgeColor", "flat"},
                          {"FaceAlpha", 0.3}, {"FaceLighting", "none"}});
    set(ax, {{"Color", {0.3, 0.3, 0.3}}, {"XLim", {-130, 130}}, {"YLim", {-130, 130}}, {"ZLim", {0, 100}}});
    axis(ax, "vis3d");
    xlabel(ax, "a*");
    ylabel(ax, "b*");
    zlabel(ax, "L");
    grid(ax, true);
    view(ax, -37.5, 30);
    camlight(ax, "left");
    set_raster_threads(static_cast<int>(state.range(0)));  // 1: one core, 0: as many as useful
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    double az = -37.5;
    for (auto _ : state) {
        view(ax, az, 30);  // a step of a rotation
        az += 1;
        paint_figure(img, fig);
        benchmark::DoNotOptimize(img.constBits());
    }
    set_raster_threads(0);
    close(fig);
}
BENCHMARK(BM_Render3dGamutFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
