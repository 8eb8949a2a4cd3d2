// The software renderer: paints a figure's axes and their children into a QImage with
// QPainter (antialiased lines and text). The PlotAxes widget and the offscreen tests use
// the same code. Input: the model; output: pixels.
#pragma once

#include <QImage>
#include <QSize>

#include "platform/graphics/model/object.h"

namespace cw::gfx {

struct RenderOptions {
    bool fill_background = true;  // the figure's Color first; off leaves the image as it is
};

// The figure at `size` pixels (empty: the width and height of its Position). Normalized
// positions scale with the size; automatic ticks follow the size drawn at.
QImage render_figure(Handle fig, QSize size = {}, const RenderOptions& opts = {});
// The figure into an existing image, at the image's size.
void paint_figure(QImage& target, Handle fig, const RenderOptions& opts = {});

}  // namespace cw::gfx
