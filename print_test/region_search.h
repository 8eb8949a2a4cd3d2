// The test regions of a photographed print-test chart and the summary image made of them.
//
// The chart stands upright (taller than wide) and holds, from top to bottom: a top strip with
// a horizontal grey scale (black to white) over a black band, a middle colour block (hue
// across, saturation falling down the rows at lightness 0.5) and, right below it, a lower
// colour block (hue across, lightness falling down the rows from white at saturation 1) with a
// vertical grey strip at its right edge. The search works on profiles along the rows and columns of the
// region the user outlined, finds each boundary inside a band of the chart's height or width,
// and composes the summary laid out like columns 1 to 832 of the synthetic target: the lower
// block in columns 1-256 and again in 577-832, the middle block in 257-512, the top grey scale
// turned upright in 513-544 and the grey strip in 545-576.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/array.h"

namespace cw {

// Flatness of a profile p: d(1) = d(n) = 0 and d(i) = |2 p(i) - p(i-1) - p(i+1)|, all divided
// by the largest d. A position is flat where d < kFlat; a profile whose d are all zero has no
// flat position (the division gives no number).
inline constexpr double kFlat = 0.06;
std::vector<double> flatness(const std::vector<double>& p);

// Crops wider than this are halved once (2 x 2 means) before the colour work.
inline constexpr int kHalveAbove = 700;

// The frame rows v_min..v_max and columns h_min..h_max (1-based, inclusive) of `crop`, halved
// once by the means of its 2 x 2 blocks when the framed width exceeds kHalveAbove (an odd last
// row or column dropped). An empty frame gives an empty array.
ColorArray framed_crop(const ColorArray& crop, int h_min, int h_max, int v_min, int v_max);
// The same made inside the buffer of a crop the caller hands over, which the result takes
// (shrunk to its size; the crop is left empty), so no second image-sized array is needed. An
// empty frame leaves the crop as it was.
ColorArray framed_crop(ColorArray&& crop, int h_min, int h_max, int v_min, int v_max);

// Where the boundaries were found: 1-based indices into the array each step searched (the
// region, the framed crop, its lower or upper part, the middle block, the top strip); 0 for a
// boundary not reached.
struct RegionBounds {
    int h_min = 0, h_max = 0, v_min = 0, v_max = 0;  // the chart's frame in the region
    std::array<int, 2> sz_crop{0, 0};                // framed crop, rows x columns, after halving
    bool halved = false;
    int s1_top = 0;        // first row of the lower part
    int b_min = 0;         // first column of the grey strip
    int c_max_lower = 0;   // last colourful column of the lower block
    int d_max = 0;         // last row of the upper part
    int e_min = 0;         // first row of the middle block (of the upper part)
    int f_max = 0;         // last row of the top strip
    int c_max_middle = 0;  // last colourful column of the middle block
    int e_max = 0;         // last row of the grey scale (of the top strip)
    int a_max = 0;         // last column of the grey scale
};

// The warning of a search that stopped: its text and title.
struct RegionFailure {
    std::string text, title;
    bool operator==(const RegionFailure&) const = default;
};

// The four regions the summary is made of (RGB doubles in 0..1).
struct ChartRegions {
    ColorArray s1_crop;     // lower colour block
    ColorArray L5_crop;     // middle colour block
    ColorArray top_graysc;  // top grey scale, black at the left
    ColorArray gr_right;    // grey strip of the lower block
};

struct RegionSearch {
    RegionBounds bounds;
    std::optional<RegionFailure> failure;  // set when the search stopped
    ChartRegions regions;                  // complete when it did not
};

// Finds the regions in `im_crop` (rows x columns x 3 doubles in 0..1). `progress` hears the
// marks 0.2, 0.4, 0.7 and 1 as the steps pass them. No window opens here.
RegionSearch search_regions(const ColorArray& im_crop,
                            const std::function<void(double fraction)>& progress = {});
// The same for a crop the caller hands over: it is halved in its own buffer instead of into a
// new array, and the buffer is kept for the next crop (recycle) when the search is done.
RegionSearch search_regions(ColorArray&& im_crop,
                            const std::function<void(double fraction)>& progress = {});

// The 256 x 832 x 3 summary image of the regions.
ColorArray compose_summary(const ChartRegions& regions);

// The message of the progress window that the search shows.
inline constexpr const char* kLocatingRegions = "Locating Regions...";

// The whole step as the print test runs it: a progress window "Locating Regions..." that is
// opened anew at 0, 0.2, 0.4, 0.7 and 1; on a failure one warning box with the step's text
// and title, waited on, then the progress window closed and nothing returned; otherwise the
// progress window closed and the summary composed.
std::optional<ColorArray> locate_regions(const ColorArray& im_crop);
// The same, the crop handed over as search_regions takes it.
std::optional<ColorArray> locate_regions(ColorArray&& im_crop);

}  // namespace cw
