// Where the 3-D renderer joins the 2-D one. Both draw into the same QImage: the 2-D painter
// calls these for every axes, between the background (and a bottom-layer grid) and its own
// children, and leaves to them what they report as drawn.
#pragma once

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "platform/core/array.h"
#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/render/camera.h"

namespace cw::gfx {

struct AxesFrame {
    Handle axes;
    const AxesLayout& layout;
    const Camera& camera;      // the 2-D camera; a 3-D view builds its own from layout.view
    const ColorArray& colormap;  // the figure's
    std::string renderer;      // the figure's Renderer: "painters", "zbuffer" or "opengl"
};

// Draws the axes' 3-D content into `target` (no QPainter is active on it meanwhile) and
// returns the children it drew; the 2-D painter draws the rest in creation order. Surfaces,
// patches and lights are the 3-D renderer's; until it exists nothing is drawn for them.
std::vector<Handle> rasterise_3d(QImage& target, const AxesFrame& frame);

// Draws the box, grid, ticks and labels of an axes seen in 3-D (view other than 0, 90);
// false when it did not, and then nothing of them is drawn.
bool paint_axes_box_3d(QPainter& painter, const AxesFrame& frame);

}  // namespace cw::gfx
