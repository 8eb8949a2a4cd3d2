// What an axes looks like before anything is painted: its plot box in figure pixels, the
// limits, ticks and tick labels in force (automatic ones worked out from the children and
// the box size), the colour limits and the camera. Both get() (for "auto" properties) and
// the renderer read it, so what is read back is what is drawn.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/model/axes_geometry.h"
#include "platform/graphics/model/object.h"

namespace cw::gfx {

// True for a view straight from above (azimuth 0, elevation 90): the 2-D view.
bool is_two_d(double az, double el);

// The layout of an axes in a figure of fig_w x fig_h pixels; the one-argument form uses
// the figure's Position.
AxesLayout layout_axes(Handle ax, double fig_w, double fig_h);
AxesLayout layout_axes(Handle ax);

// The value get() reports for an axes property in automatic mode (limits, ticks, tick
// labels, CLim, camera); nullopt for every other property.
std::optional<Value> axes_auto_value(Handle ax, const std::string& name);

// The children's data extent per axis [xmin xmax ymin ymax zmin zmax] without rounding
// (images: half a pixel beyond the outer pixel centres); NaN for an axis without data.
std::array<double, 6> data_extent(Handle ax);

// Ticks at a "nice" step (1, 2 or 5 times a power of ten) inside [lo, hi], about one per
// 40 pixels of an axis `length_px` long.
std::vector<double> nice_ticks(double lo, double hi, double length_px);
// The nice step those ticks use.
double nice_step(double lo, double hi, double length_px);
// A tick value as text with the decimals its step needs ("0.3", not "0.30000000000000004").
std::string tick_label(double v, double step);

}  // namespace cw::gfx
