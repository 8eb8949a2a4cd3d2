// The 3-D pass: surfaces, patches and 3-D axes boxes are drawn by the 3-D renderer, which
// takes the place of these two functions.
#include "platform/graphics/render/raster_pass.h"

namespace cw::gfx {

std::vector<Handle> rasterise_3d(QImage&, const AxesFrame&) { return {}; }

bool paint_axes_box_3d(QPainter&, const AxesFrame&) { return false; }

}  // namespace cw::gfx
