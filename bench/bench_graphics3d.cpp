// One frame of the 3-D gamut view at 800 x 600: a lit 128 x 128-vertex surface with its
// floor contour, a 73 x 73 transparent wireframe and the 3-D box, rendered as the plot
// widget does on every step of a rotation; on one thread (/1) and on several (/0).
// BM_Render3dMarkers: a frame of N dots each its own object (as the image cluster views make
// them) against the same dots as one object, alternating in one loop (medians); goal: at most
// 3 x the one-object frame, and the ratio flat as N grows. Making and clearing the objects
// (create_us, clear_us: per object, in a window) is reported beside.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/model/plot3d.h"
#include "platform/graphics/render/raster3d.h"
#include "platform/graphics/render/renderer.h"
#include "platform/ui/figure_window.h"
#include "platform/ui/window.h"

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

// A 3-D view of the L*a*b* box as the cluster views set it up.
Handle marker_axes(Handle fig) {
    const Handle ax = axes(fig);
    hold(ax, true);
    set(ax, {{"Color", {0.3, 0.3, 0.3}}, {"XLim", {-130, 130}}, {"YLim", {-130, 130}}, {"ZLim", {0, 100}}});
    xlabel(ax, "a*");
    ylabel(ax, "b*");
    zlabel(ax, "L");
    grid(ax, true);
    view(ax, -37.5, 30);
    return ax;
}

// Point i of n spread through the box on a spiral.
std::array<double, 3> marker_point(int i, int n) {
    const double f = (i + 0.5) / n, turn = 2 * kPi * i * 0.618034;
    const double r = 120 * std::sqrt(f);
    return {r * std::cos(turn), r * std::sin(turn), 100 * std::fmod(i * 0.414214, 1.0)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_Render3dMarkers(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    const Options dot = {{"LineStyle", "none"}, {"Marker", "."}, {"MarkerSize", 10}};
    // in windows, as the program's views: every new object tells the window to repaint
    cw::Window many_win = cw::open_figure_window({100, 100, 800, 600}, "objects");
    cw::Window one_win = cw::open_figure_window({100, 100, 800, 600}, "one object");
    const Handle many_fig = cw::figure_of(many_win), one_fig = cw::figure_of(one_win);
    set(many_fig, "Renderer", "opengl");
    set(one_fig, "Renderer", "opengl");
    const Handle many = marker_axes(many_fig);
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        const auto p = marker_point(i, n);
        plot3(many, {p[0]}, {p[1]}, {p[2]}, dot);
    }
    const double create_us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
    const Handle one = marker_axes(one_fig);
    std::vector<double> x(n), y(n), z(n);
    for (int i = 0; i < n; ++i) {
        const auto p = marker_point(i, n);
        x[i] = p[0], y[i] = p[1], z[i] = p[2];
    }
    plot3(one, x, y, z, dot);
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> t_many, t_one;
    double az = -37.5;
    for (auto _ : state) {
        view(many, az, 30);
        view(one, az, 30);
        az += 1;
        const auto a = Clock::now();
        paint_figure(img, many_fig);
        const auto b = Clock::now();
        paint_figure(img, one_fig);
        const auto c = Clock::now();
        benchmark::DoNotOptimize(img.constBits());
        t_many.push_back(std::chrono::duration<double, std::milli>(b - a).count());
        t_one.push_back(std::chrono::duration<double, std::milli>(c - b).count());
    }
    state.counters["objects_ms"] = median(t_many);
    state.counters["one_object_ms"] = median(t_one);
    state.counters["ratio"] = median(t_many) / median(t_one);
    state.counters["create_us"] = create_us;
    const auto t1 = Clock::now();
    cla(many);  // as the next drawing of the view starts
    state.counters["clear_us"] = std::chrono::duration<double, std::micro>(Clock::now() - t1).count() / n;
    many_win.destroy();
    one_win.destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the windows go now
}
BENCHMARK(BM_Render3dMarkers)->Arg(1000)->Arg(20000)->Arg(130000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
