// The 3-D camera of an axes as geometry: where the plot box sits, how big it is and how it
// is seen. Orthographic: the camera position only gives the direction of view.
//
// Data coordinates go first into box coordinates, the plot box centred on the camera target
// and scaled to its aspect (the longest side 1, each axis' direction applied), then onto the
// screen along the view basis. Lighting works in box coordinates, so a light or a normal
// does not depend on the units of the axes.
//
// The automatic camera is deterministic: the view angle just takes in the box at the current
// view, the target is the centre of the limits. With every aspect mode automatic the box
// stretches to fill the axes (x and y scaled apart); otherwise one scale keeps its shape.
#pragma once

#include <array>

#include "platform/graphics/model/axes_geometry.h"
#include "platform/graphics/model/object.h"

namespace cw::gfx {

struct View3D {
    std::array<double, 3> scale{1, 1, 1};   // box = scale * data + offset, per axis
    std::array<double, 3> offset{0, 0, 0};
    std::array<double, 3> dims{1, 1, 1};    // plot box side lengths in box units
    std::array<double, 3> target{0, 0, 0};  // data coordinates
    ViewBasis basis;
    double distance = 0;     // of the automatic camera position, in box units
    double auto_angle = 0;   // degrees: the angle that just takes in the box
    double angle = 0;        // degrees: the angle in force (manual or automatic)
    bool stretch = true;     // stretch-to-fill: x and y scaled separately
    // screen scale in pixels per box unit along right and up
    double sx = 1, sy = 1;
    double cx = 0, cy = 0;   // pixel centre of the box (the target)

    std::array<double, 3> to_box(double x, double y, double z) const {
        return {scale[0] * x + offset[0], scale[1] * y + offset[1], scale[2] * z + offset[2]};
    }
    std::array<double, 3> from_box(const std::array<double, 3>& b) const {
        return {(b[0] - offset[0]) / scale[0], (b[1] - offset[1]) / scale[1],
                (b[2] - offset[2]) / scale[2]};
    }
    // rows: pixel x, pixel y, depth (larger is nearer); columns: data x, y, z, 1
    std::array<double, 12> screen_matrix() const;
    // the same from box coordinates
    std::array<double, 12> box_screen_matrix() const;
};

// The unit vectors of the view (azimuth, elevation in degrees).
ViewBasis view_basis(double az, double el);

// The camera of a laid-out axes; the screen part fits the box into layout.box.
View3D view3d(const Object& ax, const AxesLayout& layout);

// A direction `az` degrees to the right of and `el` degrees above the viewing direction
// (towards the viewer), in box coordinates.
std::array<double, 3> camera_relative(const ViewBasis& b, double az, double el);

}  // namespace cw::gfx
