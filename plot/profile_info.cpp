#include "plot/profile_info.h"

#include "platform/core/text.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"

namespace cw {

// Who produced the header text. The program reads headers with its own dump tool (it does
// not ship the ICC's sample tools), so the notice names that tool, not theirs.
const std::vector<std::string>& cpytxt() {
    static const std::vector<std::string> lines = {
        "Profile Info is read by cmddumpprofile, the profile-header tool of Chromaweave.",
        "The header fields follow the ICC profile format (http://www.color.org).",
        "The ICC organization does not endorse or promote this program."};
    return lines;
}

namespace {

std::string header_block(const std::vector<std::string>& desc) {
    std::vector<std::string> lines;
    for (const auto& l : desc) lines.push_back(deblank(l));
    return join(lines, "\n");
}

}  // namespace

bool profile_info(MainWindowState& h, const PlotContext& ctx) {
    const gfx::Handle ax = axes_of(h["axes1"]);
    if (!ax) return false;
    gfx::set(ax, "Visible", "off");
    // Names and header lines are shown literally: no TeX for their underscores.
    const gfx::Options title = {{"FontSize", h.dfz}, {"FontWeight", "Bold"}, {"Interpreter", "none"}};
    const gfx::Options header = {
        {"FontSize", h.dfz - 2}, {"FontName", "FixedWidth"}, {"Interpreter", "none"}};
    auto box = [&](int n, double y_title, double y_header) {
        gfx::text(ax, 0.03, y_title, "Profile " + std::to_string(n) + "   " + h.iccname(n), title);
        gfx::text(ax, 0.03, y_header, header_block(h.iccdesc(n)), header);
    };
    box(ctx.mplt, 0.95, 0.74);
    box(ctx.nplt, 0.5, 0.29);
    gfx::text(ax, 0.06, 0.05, join(cpytxt(), "\n"), {{"FontSize", h.dfz - 2}, {"Interpreter", "none"}});
    return true;
}

}  // namespace cw
