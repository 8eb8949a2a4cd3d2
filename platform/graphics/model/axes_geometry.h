// The laid-out geometry of an axes as plain records, apart from the code that works it out,
// so that the camera (view3d) and the layout can both use them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/graphics/model/value.h"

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

// Unit vectors of the view (azimuth, elevation in degrees): screen right, screen up and the
// direction towards the viewer, in data-axis order x, y, z.
struct ViewBasis {
    std::array<double, 3> right, up, toward;
};

}  // namespace cw::gfx
