// What an axes looks like before anything is painted: its plot box in figure pixels, the
// limits, ticks and tick labels in force (automatic ones worked out from the children and
// the box size), the colour limits and the camera. Both get() (for "auto" properties) and
// the renderer read it, so what is read back is what is drawn.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/model/object.h"

namespace cw::gfx {

// A rectangle in figure pixels, origin at the top left, y growing downwards.
struct PixelRect {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
};

struct AxisLayout {
    double lo = 0, hi = 1;            // limits
    bool reverse = false;             // Dir "reverse"
    std::vector<double> ticks;        // the ticks inside the limits, rising
    std::vector<std::string> labels;  // one per tick; "" where a tick has no label
};

struct AxesLayout {
    PixelRect position;  // the axes' Position
    PixelRect box;       // plot box: the Position less colour-bar room, shaped by the aspect modes
    AxisLayout x, y, z;
    std::array<double, 2> clim{0, 1};
    std::array<double, 2> view{0, 90};  // azimuth, elevation in degrees
    bool two_d = true;                  // seen straight from above (view 0, 90)
    Handle colorbar;                    // the visible colour bar, if any
    bool colorbar_vertical = true;
};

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

// An image's XData or YData as the centres of its first and last pixels: as set (one value
// is the first centre, the rest one unit apart), or [1 columns] / [1 rows] when unset.
Value image_extent_data(const Object& image, bool x);

// Ticks at a "nice" step (1, 2 or 5 times a power of ten) inside [lo, hi], about one per
// 40 pixels of an axis `length_px` long.
std::vector<double> nice_ticks(double lo, double hi, double length_px);
// The nice step those ticks use.
double nice_step(double lo, double hi, double length_px);
// A tick value as text with the decimals its step needs ("0.3", not "0.30000000000000004").
std::string tick_label(double v, double step);

// Unit vectors of the view (azimuth, elevation in degrees): screen right, screen up and the
// direction towards the viewer, in data-axis order x, y, z.
struct ViewBasis {
    std::array<double, 3> right, up, toward;
};
ViewBasis view_basis(double az, double el);

}  // namespace cw::gfx
