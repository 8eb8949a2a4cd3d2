/*
 * Keeps one process-wide table from plot type to drawing function, and the helpers with which such
 * a function turns device values into screen colours. In monitor_convert the data pass through
 * plot_convert and then screen_colours; an empty optional from any of these means that the drawing
 * has to end.
 */
#include "plot/plot_branch.h"

#include <algorithm>

#include "colour/icctrancatch.h"
#include "platform/core/log.h"
#include "platform/colour_engine/icctrans.h"
#include "platform/graphics/model/object.h"

namespace cw {

namespace {
// Built on the first call, not during static initialisation. Later changes to the map are not
// locked.
PlotBranchTable& table() {
    static PlotBranchTable t = builtin_plot_branches();
    return t;
}
}  // namespace

PlotBranch set_plot_branch(int pltype, PlotBranch fn) {
    PlotBranch previous;
    // Moved out before the entry is overwritten or erased. Passing the result back to this
    // function restores the earlier state, even an empty one, which erases.
    if (auto it = table().find(pltype); it != table().end()) previous = std::move(it->second);
    if (fn)
        table()[pltype] = std::move(fn);
    else
        table().erase(pltype);
    return previous;
}

PlotBranch plot_branch(int pltype) {
    auto it = table().find(pltype);
    // A copy, so replacing the entry later does not affect a function the caller already holds.
    return it == table().end() ? PlotBranch{} : it->second;
}

std::optional<ColorArray> plot_convert(const ColorArray& data, const std::string& iccstring) {
    ColorArray out = icctrancatch(data, iccstring);
    // Empty data giving an empty result is no failure and passes on as an empty array.
    if (out.empty() && !data.empty()) {
        log_line("Drawing stopped: no colours from " + iccstring);
        return std::nullopt;
    }
    return out;
}

std::string values_space(const std::string& prof) {
    const std::optional<ProfileValues> v = profile_values(prof);
    return v ? v->space : "";
}

std::optional<ColorArray> screen_colours(const std::string& monitor, ColorArray values, std::string* why) {
    if (values.empty()) return values;
    const std::string space = values_space(monitor);
    if (space == "GRAY" && values.chans == 1) {
        ColorArray rgb(values.rows, values.cols, 3);
        for (size_t i = 0; i < static_cast<size_t>(values.pixels()); ++i)
            std::fill_n(rgb.pixel(i), 3, values.data[i]);
        return rgb;
    }
    // A profile the engine cannot open has given no values at all.
    if (space.empty() || (space == "RGB" && values.chans == 3)) return values;
    const std::string reason = "The monitor profile's " + space + " values cannot be shown on a screen";
    log_line(reason + ": " + monitor);
    if (why) *why = reason;
    return std::nullopt;
}

std::optional<ColorArray> monitor_convert(const MainWindowState& h, const PlotContext& ctx,
                                          const ColorArray& data, const std::string& iccstring) {
    auto values = plot_convert(data, iccstring);
    if (!values) return std::nullopt;
    // A failure in plot_convert returns above and leaves `stop_reason` as it was.
    return screen_colours(h.montemp, std::move(*values), &ctx.stop_reason);
}

ColorArray for_profile(const ColorArray& data, int cmyk_flag) {
    if (cmyk_flag && data.chans == 3) return rgb2cmyk(data, true);
    return data;
}

// The result refers to one of the two arguments, so both must outlive it.
const ColorArray& as_read(const ColorArray& data, int cmyk_flag, ColorArray& converted) {
    if (!cmyk_flag || data.chans != 3) return data;
    converted = rgb2cmyk(data, true);
    return converted;
}

void inset_axes(gfx::Handle ax, double left, double bottom, double width, double height) {
    const std::vector<double> p = gfx::get_vector(ax, "Position");
    if (p.size() != 4) return;
    // Works from the current position, so repeated calls add up. With p = {0.1, 0.2, 0.8, 0.6},
    // left = bottom = 0.1 and width = height = 0.8, the result is {0.18, 0.26, 0.64, 0.48}.
    gfx::set(ax, "Position",
             std::vector<double>{p[0] + left * p[2], p[1] + bottom * p[3], width * p[2], height * p[3]});
}

}  // namespace cw
