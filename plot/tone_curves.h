// Plot type 10: how the view's data flow reproduces the target's grey scale. The grey
// columns of both boxes are averaged into one ramp each, converted to luminance (and
// L*a*b*) through each box's profile, and drawn as tone curves by the choice `bwplot`:
// 1 density against log pixel level, 2 output against input density, 3 output against input
// luminance, 4 output L*, a*, b*, chroma against input L* with the L* curves of six hues.
// In print-test mode the second measured grey scale of the summary is drawn as well.
#pragma once

#include <string>
#include <vector>

#include "plot/plot_branch.h"
#include "plot/source_data.h"
#include "state/main_window_state.h"

namespace cw {

// The branch of plot type 10.
bool tone_curves(MainWindowState& h, const PlotContext& ctx);

// The grey columns averaged: the ramp of every drawing, and the second grey scale of a
// print-test summary.
inline constexpr Zone kToneRamp{545, 576}, kToneRamp2{513, 544};

// The six hue columns of `zone_satvar` read for the L* curves: red, yellow, green, cyan,
// blue, magenta (1-based).
std::vector<int> tone_hue_columns();

// The mean over the columns of `zone` of `data`, row by row: rows x 1 x channels.
ColorArray grey_ramp(const ColorArray& data, Zone zone);
// The hue columns of `data`: rows x 6 x channels.
ColorArray hue_columns(const ColorArray& data);

// The luminance a ramp's RGB values suggest by themselves, 0.3 R + 0.59 G + 0.11 B, at least
// 0.0001; empty for values that are not RGB (four channels).
std::vector<double> pixel_luminance(const ColorArray& ramp);

// The nominal pixel levels: n values from 1 down to 0, each at least 0.001.
std::vector<double> pixel_levels(int n);

// "Dmax =" and the density with at most three significant digits, then " (mean)" when
// the density is the mean of a print test's two grey scales.
std::string dmax_text(double density, bool mean);

// The corner text, one line per entry: the date, Dmax and, for choice 4, the note on the
// hue curves with their saturation.
std::vector<std::string> tone_text(int bwplot, const std::string& daterun, double density,
                                   bool mean, double satvar);

}  // namespace cw
