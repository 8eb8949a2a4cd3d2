// Plot type 13: the headers of the view's two profiles as a page of text in axes1.
#pragma once

#include <string>
#include <vector>

#include "plot/plot_branch.h"
#include "state/main_window_state.h"

namespace cw {

// The attribution of the profile-dump tool shown under the headers, three lines.
const std::vector<std::string>& cpytxt();

bool profile_info(MainWindowState& h, const PlotContext& ctx);

}  // namespace cw
