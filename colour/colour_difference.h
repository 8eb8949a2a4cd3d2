// Colour differences between L*a*b* colours: CIE76, CIE94, CMC 1:1 and CIEDE2000.
#pragma once

#include <vector>

#include "platform/core/array.h"

namespace cw {

// Formula numbers, shared with the plot choices.
enum ColourDifferenceFormula { kCIE76 = 1, kCIE94 = 2, kCMC = 3, kCIEDE2000 = 4 };

struct ColourDifference {
    Matrix Delta_C;  // the difference without its lightness term
    Matrix Delta_E;  // the full colour difference
};

// Element by element difference of measured against reference L*a*b* colours by formula
// `nce` (1 to 4). Images give rows x cols results, lists (N x 1 x 3) one value per colour
// (N x 1). The reference may also be a single colour, compared with every measured one.
// CIE94 (graphic-arts weights) and CMC weight by the reference colour alone; CIEDE2000 uses
// the means of the two colours. Arrays that do not pair up, inputs without three channels or
// an unknown formula give empty results and a console line.
ColourDifference colorerr(const ColorArray& Lmeas, const ColorArray& Lref, int nce);

struct PixelDifference {
    double Delta_C;
    double Delta_E;
};

// What colorerr computes for one pixel: the measured colour `meas` against the reference
// `ref` (L*, a*, b* each) by formula `nce`, which must lie in 1..4. Callers that walk an
// image in blocks of their own use it in place of colorerr.
PixelDifference colorerr_pixel(const double* meas, const double* ref, int nce);

struct DeltaE2000 {
    Matrix de00;  // 1 x K
    Matrix dc00;  // 1 x K, without the lightness term
};

// CIEDE2000 of standard (reference) colours against samples, both lists of K colours; either
// side may be a single colour compared with every colour of the other. KLCH holds the
// parametric weights kL, kC, kH (default 1, 1, 1). Argument errors print their message on
// the console and give empty results.
DeltaE2000 deltae2000(const ColorArray& Labstd, const ColorArray& Labsample);
DeltaE2000 deltae2000(const ColorArray& Labstd, const ColorArray& Labsample,
                      const std::vector<double>& KLCH);

}  // namespace cw
