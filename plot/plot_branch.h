// The plot-type branches of bigplot, registered by plot-type number, and what the frame hands
// each of them. A new plot type adds its branch to the table in plot_types.cpp; the frame
// itself does not change.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/array.h"
#include "platform/core/shared.h"
#include "platform/graphics/model/value.h"
#include "state/main_window_state.h"

namespace cw {

// What one call of bigplot prepared for the branch besides the record.
struct PlotContext {
    int mplt = 0, nplt = 0;  // input and output box of the view
    std::string daterun;     // date and time of the call, printed on plot types 3 to 12
    // Device values of the input and the output box: the record's own arrays (the target, a
    // flow's output, the picture), shared, not copied, for every drawing.
    Shared<ColorArray> intarg, outarg;
    int infind = 0, outfind = 0;
    // CMYK flag of the profile that reads `intarg` (`outarg`): the box's own flag, or 0 when
    // the monitor profile reads a soft-proofed flow output.
    int in_cmyk = 0, out_cmyk = 0;
    int nfacet = 0;              // plot types 1 and 2: facets per side of the solid
    std::vector<int> pltzone;    // plot types 1 and 2: columns 577, 579, ... 831 (1-based)
    // Why a branch or the preview ended the drawing, when the user can act on it: the title of
    // the cleared plot.
    mutable std::string stop_reason;
};

// A branch draws into axes1 and the record fields its plot type owns. It returns false when
// it ended the drawing early (no input profile, a failed conversion): the frame then skips
// the common end, so nothing is remembered, written or stored.
using PlotBranch = std::function<bool(MainWindowState& handles, const PlotContext& ctx)>;

// The branches in use, by plot type. Plot types 11 and 12 share one branch, entered twice.
using PlotBranchTable = std::map<int, PlotBranch>;

// The program's branches (plot_types.cpp).
PlotBranchTable builtin_plot_branches();

// Replaces the branch of one plot type (an empty function removes it) and returns the one it
// replaced; tests put recording doubles in place this way.
PlotBranch set_plot_branch(int pltype, PlotBranch fn);
// The branch of a plot type, empty when none is registered.
PlotBranch plot_branch(int pltype);

// A conversion inside a drawing: icctrancatch, whose empty result (an engine failure, already
// shown by icctrancatch) prints why the drawing stops and gives nullopt.
std::optional<ColorArray> plot_convert(const ColorArray& data, const std::string& iccstring);

// The colour space of the values that profile `prof` reads (profile_values' name: "RGB",
// "GRAY", "Lab", ...), "" when the engine cannot open it.
std::string values_space(const std::string& prof);

// Values in the monitor profile `monitor` as screen colours: RGB values as they are, a grey
// display's one channel on all three. Values of another colour space (a monitor profile of
// L*a*b*, CMYK, ...) are no screen's: nullopt, with the reason in `why`.
std::optional<ColorArray> screen_colours(const std::string& monitor, ColorArray values, std::string* why);

// plot_convert into the monitor profile (`iccstring` ends in " -o " and `h.montemp`), then
// screen_colours; the reason of a refusal goes to `ctx.stop_reason`.
std::optional<ColorArray> monitor_convert(const MainWindowState& h, const PlotContext& ctx,
                                          const ColorArray& data, const std::string& iccstring);

// Device values on their way into a profile: 3-channel RGB-like values become CMYK values
// when that profile is CMYK (`cmyk_flag`); 4-channel data are already CMYK and pass unchanged.
ColorArray for_profile(const ColorArray& data, int cmyk_flag);
// The same without a copy where nothing changes: `data` itself, or the CMYK values made in
// `converted`.
const ColorArray& as_read(const ColorArray& data, int cmyk_flag, ColorArray& converted);

// Room for labels and title around a plot box: the axes' Position (the whole axes1 rectangle
// the frame gave back) moved in by the fractions `left`, `bottom` of its width and height, its
// size scaled by `width`, `height`.
void inset_axes(gfx::Handle ax, double left, double bottom, double width, double height);

}  // namespace cw
