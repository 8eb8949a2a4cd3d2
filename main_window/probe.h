// The check box `check_light`, whose role depends on the plot type: lighting of the gamut
// solid, wavelengths on the spectrum boundary, difference contours, or, in the 2-D image
// displays, the image probe: each click on the image reads one pixel of the input and output
// images and shows their L*a*b* values, colour differences and two monitor swatches.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/ui/window.h"
#include "state/main_window_state.h"

namespace cw {

void check_light_Callback(Control hObject, const Event& e, MainWindowState handles);

using Lab = std::array<double, 3>;

// What the probe shows for one pixel.
struct ProbeReading {
    int row = 0, col = 0;  // 1-based pixel of `reflab` and `samplab`
    Lab in{}, out{};       // input image (reference) and output image (measured)
    double dEab = 0, dCab = 0, dE94 = 0, dC94 = 0, dECMC = 0, dCCMC = 0;
    double dL = 0, dC = 0, dH = 0;
    double dhue = 0;  // input hue minus output hue, degrees in (-180, 180]
};

// The differences between an input and an output colour.
ProbeReading probe_colours(const Lab& in, const Lab& out);

// The pixel under a click at data position (x, y) and its reading; nullopt when the rounded
// position lies outside the axis limits [xmin xmax ymin ymax] or outside either image (which
// ends the probe).
std::optional<ProbeReading> probe_pixel(const ColorArray& reflab, const ColorArray& samplab,
                                        const std::array<double, 4>& limits, double x, double y);

// The four read-out lines, with TeX markup.
std::array<std::string, 4> probe_readout(const ProbeReading& r);

// The controls of the profile-box area that the read-out covers while probing.
const std::array<const char*, 15>& probe_hidden_controls();

}  // namespace cw
