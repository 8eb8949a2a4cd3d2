// The 3-D displays of the image views (entries 19 to 22 of the image list): the picture's
// colours as clusters in L*a*b*, one dot per direction seen from mid-grey (L* 50, a* 0, b* 0)
// at the direction's outermost pixel, the moves between the input and output box as
// segments, and optionally the gamut surface of one box as a wireframe.
//
// Directions are binned by elevation (6-degree steps, 31 bins from -90 to +90 degrees) and by
// azimuth, whose bins thin out towards the poles and more towards black than towards white:
// one bin at each pole, at most 50 near +7 degrees, 950 reachable cells of the 61 x 31 grid.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

inline constexpr int kAzimuthBins = 61, kElevationBins = 31;

// The 1-based [azimuth, elevation] bin of a colour L*, a*, b*; nullopt when a value is not
// finite (such a pixel takes part in no bin).
std::optional<std::array<int, 2>> cluster_bin(double L, double a, double b);

// The kept bins of a picture, in bin order (azimuth running fastest): the input colour of each
// bin's outermost pixel and the output colour of the same pixel, with the bin's weight, the
// summed distances from mid-grey of all its pixels. A bin is kept when its outermost pixel
// lies farther than `threshold` from mid-grey; among pixels at one distance the first in row
// order represents the bin, and a pixel at mid-grey never does.
struct Clusters {
    std::vector<std::array<double, 3>> in, out;  // L*, a*, b*
    std::vector<double> weight;
    double radmax = 0;  // the largest weight of any bin, kept or not
    size_t size() const { return in.size(); }
};
// `reflab` and `samplab` are rows x cols x 3 of one size. The distances and bins of the pixels
// are found in row blocks on several threads; the bins are filled in one pass in row order.
Clusters find_clusters(const ColorArray& reflab, const ColorArray& samplab, double threshold);

// The kept-bin threshold: 20 for the photograph (type 11), 0.001 for the chart (type 12).
double cluster_threshold(int pltype);

// Dot size (points) and segment width (points) of a cluster of weight `w`.
struct ClusterStyle {
    double msiz = 0, linew = 0;
    bool operator==(const ClusterStyle&) const = default;
};
ClusterStyle cluster_style(double w, double radmax, int pltype, double dfz);

// The gamut-surface samples (128 x 128 device values) of a box: the flow's gamut sample for
// box 2 or 4 (and box 3 chained to box 2), the RGB cube's surface from the target's first
// zone for box 1 or 3; the uniform grey 0.8 when the box has none.
ColorArray gamut_source(const MainWindowState& h, int box);

// The a*b* limits [amin amax bmin bmax] from the input points and the wireframe: rounded out
// to tens, widened to `remembered`, clamped to +-130. Without points there are no new limits:
// the remembered ones come back (clamped).
std::array<double, 4> cluster_limits(const Clusters& c, const ColorArray* wire_lab,
                                     const std::array<double, 4>& remembered);

// The wireframe of `gamdisp` 2 (input box) or 3 (output box), converted before anything is
// drawn: its L*a*b* surface and its own sRGB colours on 25 x 25 samples.
struct ClusterWire {
    ColorArray lab, rgb;
    double face_alpha = 0;
};
// nullopt with a console line when a conversion failed; an empty wireframe (lab empty) for
// `gamdisp` 1.
std::optional<ClusterWire> cluster_wire(const MainWindowState& h, const PlotContext& ctx);

// Draws the clusters of `reflab`/`samplab` into axes1 with the wireframe; writes `wiresurf`
// and `lab3Daxis`.
void draw_clusters(MainWindowState& h, const ClusterWire& wire);

}  // namespace cw
