// Gamut volumes in cubic L*a*b* units, estimated from a grid of samples of the gamut's
// surface: the samples are binned by their direction from the gamut's centre, the mean
// distance in each direction bin is its radius, empty bins are filled by linear
// interpolation, and the thin cones of all directions are summed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/array.h"

namespace cw {

struct GamutVolume {
    std::optional<double> volume;  // whole cubic units; nullopt when it cannot be told
    std::string why;               // why there is none, or why it is 0
    std::string shape;             // a gamut without depth: "a line" or "flat"; else empty
};

// The volume enclosed by an n x n grid of L*a*b* samples (channel 1 L*, 2 a*, 3 b*) laid out
// like the target band: lightness down the rows, hue across with the last column repeating
// the first. The grid gives n - 1 angular steps; azimuth runs once round the circle. A gamut
// without depth has the volume 0: its colours lie on a line (a grey output's axis) or in a
// plane, within a few hundredths of a unit, or fill too few direction bins to enclose any. One
// that collapses to a point (a box without a profile) or holds no colours has none.
// The latest few estimates are kept with their samples and given again for the same values.
GamutVolume gamut_volume(const ColorArray& lab);
// Drops the kept estimates (for measuring a first drawing).
void forget_gamut_volumes();

// The three lines of the volume text: "Gamut volumes", then "(box)  volume" for the input and
// the output box, up to 7 significant digits; "n/a" for a gamut without a volume, and a gamut
// without depth says its shape: "(2)  0 (a line)".
std::vector<std::string> volume_text(int in_box, const GamutVolume& a, int out_box, const GamutVolume& b);
std::vector<std::string> volume_text(int in_box, const std::optional<double>& vola, int out_box,
                                     const std::optional<double>& volb);

}  // namespace cw
