// Plot types 7 and 8: the chromaticity diagram of the view's two boxes, in CIE 1931 x, y
// (type 7) or CIE 1976 u', v' (type 8). A background coloured by chromaticity inside the
// spectral locus and grey outside it, a grid of crosses, the locus closed by the purple line,
// optional wavelength markers, and the chromaticities of both boxes' colours along six rows
// of the L = 0.5 zone (S = 1.0 down to 0.0): the output's as solid closed curves, the input's
// dotted.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "plot/plot_branch.h"
#include "state/choices.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot types 7 and 8.
bool chromaticity(MainWindowState& h, const PlotContext& ctx);

enum class ChromaSpace { xy, uv };

inline ChromaSpace chroma_space(int pltype) {
    return plot_type(pltype) == PlotType::UvDiagram ? ChromaSpace::uv : ChromaSpace::xy;
}

inline constexpr int kChromaGrid = 251;      // background cells in each direction
inline constexpr int kLocusSamples = 322;    // 380 to 700 nm by 1 nm, then 380 nm again
inline constexpr int kLeftBoundaryFirst = 35;  // 414 nm: where the short-wave side starts to rise
inline constexpr double kOutsideGrey = 0.4;

// The spectral locus in wavelength order, closed by the purple line back to 380 nm.
struct ChromaLocus {
    ColorArray xyz;            // 322 x 1 x 3 chromaticities x, y, z
    std::vector<double> u, v;  // the plotted coordinates: x, y or u', v'
    int nmxy = 0;              // 1-based sample of the first largest v
    double maxx = 0, maxy = 0, miny = 0;  // over the plotted coordinates
};
ChromaLocus chroma_locus(ChromaSpace space);

// The axes limits [x-min x-max y-min y-max]: 0.01 beyond the locus for xy, [0 0.65] for u'v'.
std::array<double, 4> chroma_limits(ChromaSpace space, const ChromaLocus& locus);

// The background, kChromaGrid x kChromaGrid x 3, row 0 at the lowest y: every cell's
// chromaticity in ECI RGB at full value, its saturation halved at the bottom and rising to
// full at the top in the lightened views (odd `xycolor`). With `outside` the cells outside
// the locus become grey and the top row and right column black.
ColorArray chroma_background(ChromaSpace space, const ChromaLocus& locus, int xycolor,
                             bool outside = true);

// The whole tenths that the crosses cover, [first last] in x and in y.
std::array<double, 4> cross_range(ChromaSpace space, const std::array<double, 4>& lims);
struct ChromaCross {
    double x = 0, y = 0, grey = 0;
};
// The crosses in drawing order (column by column), each with its grey level.
std::vector<ChromaCross> chroma_crosses(ChromaSpace space, const std::array<double, 4>& lims);

// A wavelength marker and where its label stands: offsets from the marker, colour, and
// whether the label ends (right) or starts (left) there.
struct WavelengthMark {
    double nm = 0;
    double dx = 0, dy = 0;
    Rgb colour{};
    bool right = false;
};
const std::vector<WavelengthMark>& wavelength_marks(ChromaSpace space);

// The face colours of markers at wavelengths `nm`: their chromaticity in ECI RGB, negatives
// raised to 0, the whole table divided by its largest value. N x 1 x 3.
ColorArray marker_faces(const std::vector<double>& nm);

// The target rows (1-based) of the six saturation levels S = 1.0, 0.8, ... 0.0 in a zone of
// `rows` rows.
std::array<int, 6> level_rows(int rows);

// One row of the zone as a closed ring of hues: the 256 colours preceded by the last two and
// followed by the first two, channels 1 to 3 smoothed 1-2-1 around the ring (a fourth, CMYK
// channel is left as it is). 260 x 1 x channels.
ColorArray level_ring(const ColorArray& zone, int row);

// The plotted coordinates of XYZ colours: x and y, or u' and v', in storage order.
std::array<std::vector<double>, 2> chroma_coords(ChromaSpace space, const ColorArray& XYZ);
// The same for chromaticities x, y, z of the locus: x and y as they are, or u' and v'.
std::array<std::vector<double>, 2> locus_coords(ChromaSpace space, const ColorArray& xyz);

// The line that the white point text shows: the mean x and y of the greys' XYZ.
std::string white_point_text(const ColorArray& grey_xyz);

}  // namespace cw
