// The camera of an axes: data coordinates to figure pixels (and a depth), as one affine
// map, so the 2-D painter and the 3-D rasteriser place points the same way.
#pragma once

#include <QPointF>

#include <array>

#include "platform/graphics/model/axes_layout.h"

namespace cw::gfx {

struct Projected {
    double x = 0, y = 0;  // figure pixels
    double depth = 0;     // larger is nearer the viewer
};

class Camera {
public:
    // The straight-down 2-D camera of a laid-out axes: limits onto the plot box, with the
    // axis directions. A 3-D view is the 3-D renderer's to build (from_matrix).
    static Camera for_axes(const AxesLayout& layout);
    // rows: pixel x, pixel y, depth; columns: x, y, z, 1
    static Camera from_matrix(const std::array<double, 12>& m);

    Projected project(double x, double y, double z = 0) const;
    QPointF map(double x, double y, double z = 0) const {
        const Projected p = project(x, y, z);
        return {p.x, p.y};
    }
    // A pixel back to data x and y on the plane z = 0 (2-D views).
    std::array<double, 2> unmap(QPointF pixel) const;
    const std::array<double, 12>& matrix() const { return m_; }

private:
    std::array<double, 12> m_{};
};

}  // namespace cw::gfx
