/*
 * Works out the 3-D camera of an axes and the matrices that take points to figure pixels. view3d
 * scales the data to a box whose longest side is 1, projects its corners on the directions from
 * view_basis, and derives the pixel scales from the view angle. screen_matrix then joins the data
 * scaling to box_screen_matrix. The projection is parallel: distance and angle affect only the
 * size.
 */
#include "platform/graphics/model/view3d.h"

#include <algorithm>
#include <cmath>

namespace cw::gfx {

namespace {
constexpr double kDeg = 3.14159265358979323846 / 180;
}

ViewBasis view_basis(double az, double el) {
    constexpr double kPi = 3.14159265358979323846;
    const double a = az * kPi / 180, e = el * kPi / 180;
    const double ca = std::cos(a), sa = std::sin(a), ce = std::cos(e), se = std::sin(e);
    // Right, up and toward the viewer, at right angles and of unit length. Azimuth 0 and elevation
    // 90 give x, y and z, the flat view from above; elevation 0 looks from negative y with z up.
    return {{ca, sa, 0.0}, {-se * sa, se * ca, ce}, {ce * sa, -ce * ca, se}};
}

View3D view3d(const Object& ax, const AxesLayout& L) {
    View3D v;
    const AxisLayout* axis[3] = {&L.x, &L.y, &L.z};
    std::array<double, 3> range;
    for (int k = 0; k < 3; ++k) range[k] = axis[k]->hi - axis[k]->lo;

    // the box shape: data units in a fixed ratio, a fixed box, or a cube that stretches
    const bool dar = ax.is("DataAspectRatioMode", "manual");
    const bool pbar = ax.is("PlotBoxAspectRatioMode", "manual");
    v.stretch = !dar && !pbar;
    for (int k = 0; k < 3; ++k)
        v.dims[k] = dar ? range[k] / ax.vec("DataAspectRatio")[k] : pbar ? ax.vec("PlotBoxAspectRatio")[k] : 1.0;
    // Ranges 10, 5 and 2 at a data ratio of 1:1:1 become sides 1, 0.5 and 0.2. A longest side of
    // zero or infinity gives a cube instead.
    const double longest = std::max({v.dims[0], v.dims[1], v.dims[2]});
    for (double& d : v.dims) d = longest > 0 && std::isfinite(longest) ? d / longest : 1.0;

    const bool auto_target = ax.is("CameraTargetMode", "auto");
    for (int k = 0; k < 3; ++k) {
        v.target[k] = auto_target ? (axis[k]->lo + axis[k]->hi) / 2 : ax.vec("CameraTarget")[k];
        v.scale[k] = v.dims[k] / range[k] * (axis[k]->reverse ? -1 : 1);
        // Puts the target at the origin of the box: limits 0 to 10 with side 1 give scale 0.1 and
        // offset -0.5, so 5 maps to 0 and 10 to 0.5.
        v.offset[k] = -v.scale[k] * v.target[k];
    }

    v.basis = view_basis(L.view[0], L.view[1]);
    v.distance = 10 * std::sqrt(v.dims[0] * v.dims[0] + v.dims[1] * v.dims[1] + v.dims[2] * v.dims[2]) / 2;
    // the half extents of the box about its centre as seen from the view
    double half_r = 0, half_u = 0;
    // The three bits of c choose the corner: c = 5 is +x, -y, +z.
    for (int c = 0; c < 8; ++c) {
        double r = 0, u = 0;
        for (int k = 0; k < 3; ++k) {
            const double p = ((c >> k) & 1 ? 0.5 : -0.5) * v.dims[k];
            r += p * v.basis.right[k];
            u += p * v.basis.up[k];
        }
        half_r = std::max(half_r, std::abs(r));
        half_u = std::max(half_u, std::abs(u));
    }
    const double half = std::max(half_r, half_u);
    v.auto_angle = 2 * std::atan(half / v.distance) / kDeg;
    v.angle = ax.is("CameraViewAngleMode", "auto") ? v.auto_angle : ax.number("CameraViewAngle");
    // Written as a negation so that NaN falls back to the automatic angle too.
    if (!(v.angle > 0 && v.angle < 180)) v.angle = v.auto_angle;
    const double visible = v.distance * std::tan(v.angle * kDeg / 2);  // half height shown
    const PixelRect& b = L.box;
    if (v.stretch) {
        // At the automatic angle visible equals half, so zoom is 1 and the box fills the plot area
        // both ways; a smaller angle enlarges it.
        const double zoom = half / visible;
        v.sx = b.w / (2 * std::max(half_r, 1e-9)) * zoom;
        v.sy = b.h / (2 * std::max(half_u, 1e-9)) * zoom;
    } else {
        // One scale for both directions keeps the proportions, fitted to the shorter side.
        v.sx = v.sy = std::min(b.w, b.h) / (2 * visible);
    }
    v.cx = b.x + b.w / 2;
    v.cy = b.y + b.h / 2;
    return v;
}

std::array<double, 12> View3D::box_screen_matrix() const {
    const ViewBasis& b = basis;
    return {sx * b.right[0],   sx * b.right[1],   sx * b.right[2],   cx,
            -sy * b.up[0],     -sy * b.up[1],     -sy * b.up[2],     cy,
            b.toward[0],       b.toward[1],       b.toward[2],       0};
}

std::array<double, 12> View3D::screen_matrix() const {
    const std::array<double, 12> m = box_screen_matrix();
    std::array<double, 12> out{};
    for (int r = 0; r < 3; ++r) {
        // Data d enters the box as scale * d + offset, so the scale multiplies the columns and the
        // offset joins the constant term.
        double c = m[4 * r + 3];
        for (int k = 0; k < 3; ++k) {
            out[4 * r + k] = m[4 * r + k] * scale[k];
            c += m[4 * r + k] * offset[k];
        }
        out[4 * r + 3] = c;
    }
    return out;
}

std::array<double, 3> camera_relative(const ViewBasis& b, double az, double el) {
    const double ca = std::cos(az * kDeg), sa = std::sin(az * kDeg);
    const double ce = std::cos(el * kDeg), se = std::sin(el * kDeg);
    std::array<double, 3> d;
    // Angles of 0 give the direction to the viewer, azimuth 90 gives right and elevation 90 gives
    // up.
    for (int k = 0; k < 3; ++k) d[k] = ce * (ca * b.toward[k] + sa * b.right[k]) + se * b.up[k];
    return d;
}

}  // namespace cw::gfx
