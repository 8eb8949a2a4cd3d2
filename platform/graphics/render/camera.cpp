#include "platform/graphics/render/camera.h"

namespace cw::gfx {

Camera Camera::for_axes(const AxesLayout& L) {
    const PixelRect& b = L.box;
    const double sx = b.w / (L.x.hi - L.x.lo), sy = b.h / (L.y.hi - L.y.lo);
    Camera c;
    auto& m = c.m_;
    // x grows to the right unless reversed; y grows upwards (pixels downwards) unless reversed
    if (!L.x.reverse) m[0] = sx, m[3] = b.x - L.x.lo * sx;
    else m[0] = -sx, m[3] = b.right() + L.x.lo * sx;
    if (!L.y.reverse) m[5] = -sy, m[7] = b.bottom() + L.y.lo * sy;
    else m[5] = sy, m[7] = b.y - L.y.lo * sy;
    m[10] = 1;  // depth is z
    return c;
}

Camera Camera::from_matrix(const std::array<double, 12>& m) {
    Camera c;
    c.m_ = m;
    return c;
}

Projected Camera::project(double x, double y, double z) const {
    const auto& m = m_;
    return {m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7],
            m[8] * x + m[9] * y + m[10] * z + m[11]};
}

std::array<double, 2> Camera::unmap(QPointF p) const {
    // solve the 2 x 2 system of the x and y rows at z = 0
    const auto& m = m_;
    const double a = m[0], b = m[1], c = m[4], d = m[5];
    const double det = a * d - b * c;
    if (det == 0) return {0, 0};
    const double u = p.x() - m[3], v = p.y() - m[7];
    return {(d * u - b * v) / det, (a * v - c * u) / det};
}

}  // namespace cw::gfx
