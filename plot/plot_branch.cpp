#include "plot/plot_branch.h"

#include "colour/icctrancatch.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"

namespace cw {

namespace {
PlotBranchTable& table() {
    static PlotBranchTable t = builtin_plot_branches();
    return t;
}
}  // namespace

PlotBranch set_plot_branch(int pltype, PlotBranch fn) {
    PlotBranch previous;
    if (auto it = table().find(pltype); it != table().end()) previous = std::move(it->second);
    if (fn)
        table()[pltype] = std::move(fn);
    else
        table().erase(pltype);
    return previous;
}

PlotBranch plot_branch(int pltype) {
    auto it = table().find(pltype);
    return it == table().end() ? PlotBranch{} : it->second;
}

std::optional<ColorArray> plot_convert(const ColorArray& data, const std::string& iccstring) {
    ColorArray out = icctrancatch(data, iccstring);
    if (out.empty() && !data.empty()) {
        log_line("Drawing stopped: no colours from " + iccstring);
        return std::nullopt;
    }
    return out;
}

ColorArray for_profile(const ColorArray& data, int cmyk_flag) {
    if (cmyk_flag && data.chans == 3) return rgb2cmyk(data, true);
    return data;
}

Position inset_position(const Position& p, double left, double bottom, double width, double height) {
    auto px = [](double v) { return static_cast<int>(round_half_away(v)); };
    return {px(p[0] + left * p[2]), px(p[1] + bottom * p[3]), px(width * p[2]), px(height * p[3])};
}

}  // namespace cw
