// Colour-difference and colour-quantity maps: one number per pixel between two L*a*b* images
// of the same size, the sample (the output box's colours) and the reference (the input box's
// colours), for the entry `difplt` of the Delta list, with the map's title in TeX markup.
// The a*b* and hue-lightness difference maps (plot types 5 and 6) and the image difference
// maps (plot types 11 and 12) draw and label what `finderr` returns.
//
// Entries (`difplt`, the map, the title); s marks the sample, r the reference, C is chroma
// sqrt(a*^2 + b*^2), L* is capped at 100 wherever it is used, chroma is not:
//   1  Delta_E of colorerr, CIE76        "\DeltaE*_a_b"
//   2  Delta_C of colorerr, CIE76        "\DeltaC*_a_b"
//   3  Delta_E, CIE94                    "\DeltaE*_9_4"
//   4  Delta_C, CIE94                    "\DeltaC*_9_4"
//   5  Delta_E, CMC                      "\DeltaE*_C_M_C"
//   6  Delta_C, CMC                      "\DeltaC*_C_M_C"
//   7  Delta_E, CIEDE2000                "\DeltaE_0_0"
//   8  Delta_C, CIEDE2000                "\DeltaC_0_0"
//   9  min(L_s, 100) - min(L_r, 100)     "\Delta L*"
//  10  C_s - C_r                         "\Delta Chroma"
//  11  hue distance (below)              "\Delta |Hue distance|"
//  12  hue angle difference (below)      "\Delta Hue (degrees)"
//  13  min(L_r, 100)                     "L* (input)"
//  14  min(L_s, 100)                     "L* (output)"
//  15  C_r                               "Chroma (input)"
//  16  C_s                               "Chroma (output)"
// Entries 1 to 8 measure the sample against the reference (the formulas' weights come from
// the reference), as colorerr(samplab, reflab, nce) does with nce = (difplt + 1) / 2.
//
// Hue distance (11): sqrt((a_s - a_r)^2 + (b_s - b_r)^2 - (C_s - C_r)^2 + 20 eps). The offset
// keeps identical colours at about 6.66e-8, not 0. Where rounding still drives the sum below 0
// the map shows 0, and the console gets two bare numbers: the smallest C_s - C_r of the map,
// then the smallest sum.
//
// Hue angle difference (12), in degrees: h_r - h_s with h = atan2(b*, a*), folded into
// [-200, 200] (above 200 lowered by 360, below -200 raised by 360), so a pair across the
// +-180 seam gives a small difference. A pixel whose sample or reference has no usable hue
// (the larger of |a*| and |b*| below 2, or L* below 2) gives 0. For the 256-row target maps
// (`pltype` below 11) rows 1 to 6 and 233 to 256 (1-based) are 0 as well: the zones' extreme
// rows (full saturation and grey, or white and black) carry no meaningful hue.
#pragma once

#include <limits>
#include <string>

#include "platform/core/array.h"
#include "state/choices.h"

namespace cw {

inline constexpr int kFirstMetric = to_int(DiffMap::DeltaEab),
                     kLastMetric = to_int(DiffMap::ChromaOutput);

struct MetricMap {
    Matrix temp;          // rows x cols, one channel; empty when the inputs were refused
    std::string pltitle;  // TeX title; empty when the inputs were refused
};

// The map of entry `difplt` (1 to 16) of sample `samplab` against reference `reflab`, both
// rows x cols x 3 L*a*b*; `pltype` matters only for entry 12. Neither array is changed.
// Arrays that differ in shape or do not have three channels, or an entry outside 1..16, give
// an empty result and a console line (callers never pass them).
MetricMap finderr(const ColorArray& samplab, const ColorArray& reflab, int difplt, int pltype);

// The title of entry `difplt`; empty outside 1..16.
std::string finderr_title(int difplt);

// ---- the kernel, for callers that split the map into row blocks --------------------------

// True when finderr would compute a map of these arguments.
bool finderr_accepts(const ColorArray& samplab, const ColorArray& reflab, int difplt);

// What entry 11 needs to know of the whole map: its smallest C_s - C_r and its smallest sum
// before the root. Other entries leave both at +infinity.
struct HueDistanceMinima {
    double chroma_difference = std::numeric_limits<double>::infinity();
    double squared = std::numeric_limits<double>::infinity();
    void merge(const HueDistanceMinima& block);
};

// Entry `difplt` for rows [row_begin, row_end) (0-based) into the same rows of `temp`, which
// must be rows x cols x 1 already and the arguments accepted by finderr_accepts. Every pixel
// depends only on its own two colours and its row number, so disjoint row blocks may run
// at the same time (each on its own rows of `temp`); merge their minima and hand the result
// to report_hue_distance once, as finderr does.
HueDistanceMinima finderr_rows(const ColorArray& samplab, const ColorArray& reflab, int difplt,
                               int pltype, int row_begin, int row_end, Matrix& temp);

// Prints the two numbers of entry 11 when the map went below 0 before its root.
void report_hue_distance(const HueDistanceMinima& minima);

}  // namespace cw
