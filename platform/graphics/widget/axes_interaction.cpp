#include "platform/graphics/widget/axes_interaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/camera.h"

namespace cw::gfx {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDeg = 3.14159265358979323846 / 180;

// The first zoom of an axes remembers the limits it was drawn with, for "zoom out".
void remember_home(Handle ax) {
    if (get_vector(ax, "ZoomHome").empty()) zoom(ax, "reset");
}

// Wraps an azimuth into [-180, 180).
double wrap_azimuth(double az) {
    az = std::fmod(az + 180, 360);
    if (az < 0) az += 360;
    return az - 180;
}

// 3-D: the camera target moved to what the view shows at `pixel`. The view angle spans the
// shorter side of the plot box, seen from the automatic camera's distance (ten times the
// radius of the box normalised by each axis' range), as the automatic camera frames it.
void aim_camera(Handle ax, const AxesLayout& L, QPointF pixel) {
    const std::vector<double> target = get_vector(ax, "CameraTarget");
    if (target.size() != 3) return;
    const double distance = 10 * std::sqrt(3.0) / 2;
    const double span = 2 * distance * std::tan(get_number(ax, "CameraViewAngle") * kDeg / 2);
    const double per_pixel = span / std::max(1.0, std::min(L.box.w, L.box.h));
    const double right = (pixel.x() - (L.box.x + L.box.w / 2)) * per_pixel;
    const double up = ((L.box.y + L.box.h / 2) - pixel.y()) * per_pixel;
    const ViewBasis b = view_basis(L.view[0], L.view[1]);
    const double range[3] = {L.x.hi - L.x.lo, L.y.hi - L.y.lo, L.z.hi - L.z.lo};
    const bool reverse[3] = {L.x.reverse, L.y.reverse, L.z.reverse};
    std::vector<double> t(3);
    for (int k = 0; k < 3; ++k) {
        const double step = (right * b.right[k] + up * b.up[k]) * range[k];
        t[k] = target[k] + (reverse[k] ? -step : step);
    }
    set(ax, "CameraTarget", t);
}

}  // namespace

std::array<double, 2> pixel_to_data(Handle ax, QPointF pixel) {
    const AxesLayout L = layout_axes(ax);
    if (!is_valid(ax) || !L.two_d || L.box.w <= 0 || L.box.h <= 0) return {kNaN, kNaN};
    return Camera::for_axes(L).unmap(pixel);
}

bool in_plot_box(Handle ax, QPointF pixel) {
    if (!is_valid(ax)) return false;
    const PixelRect b = layout_axes(ax).box;
    return pixel.x() >= b.x && pixel.x() <= b.right() && pixel.y() >= b.y && pixel.y() <= b.bottom();
}

void zoom_box(Handle ax, QPointF a, QPointF b) {
    if (!is_valid(ax)) return;
    const double w = std::abs(b.x() - a.x()), h = std::abs(b.y() - a.y());
    if (w < kMinZoomBox || h < kMinZoomBox) {
        zoom_click(ax, b, 2);
        return;
    }
    const AxesLayout L = layout_axes(ax);
    if (!L.two_d) {
        aim_camera(ax, L, (a + b) / 2);
        camzoom(ax, std::min(L.box.w / w, L.box.h / h));
        return;
    }
    const auto p = pixel_to_data(ax, a), q = pixel_to_data(ax, b);
    remember_home(ax);
    axis_limits(ax, {std::min(p[0], q[0]), std::max(p[0], q[0]), std::min(p[1], q[1]),
                     std::max(p[1], q[1])});
}

void zoom_click(Handle ax, QPointF at, double factor) {
    if (!is_valid(ax) || !(factor > 0)) return;
    const AxesLayout L = layout_axes(ax);
    if (!L.two_d) {
        camzoom(ax, factor);
        return;
    }
    const auto c = pixel_to_data(ax, at);
    const double hx = (L.x.hi - L.x.lo) / 2 / factor, hy = (L.y.hi - L.y.lo) / 2 / factor;
    remember_home(ax);
    axis_limits(ax, {c[0] - hx, c[0] + hx, c[1] - hy, c[1] + hy});
}

std::array<double, 2> dragged_view(std::array<double, 2> start, QPointF delta) {
    const double az = wrap_azimuth(start[0] - kRotateDegreesPerPixel * delta.x());
    const double el = std::clamp(start[1] + kRotateDegreesPerPixel * delta.y(), -90.0, 90.0);
    return {az, el};
}

}  // namespace cw::gfx
