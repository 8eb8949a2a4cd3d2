// The main window's per-plot-type controls: which show, their option lists, slider ranges,
// captions, tooltips and read-outs, and the record field each control's Value shows.
#pragma once

#include <string>
#include <vector>

#include "state/main_window_state.h"

namespace cw {

// Option lists of popupmenu_pltres (by plot type, empty for type 13) and popupmenu_HL.
const std::vector<std::string>& pltres_list(int pltype);
const std::vector<std::string>& hl_view_list();
const std::vector<std::string>& gamut_display_list();
const std::vector<std::string>& colour_map_list();

// Brings the plot-type number and its option numbers into their ranges: a value from an
// edited settings file that names no entry falls back to the first one, with a console line.
// Sets `pltype` (and the popup's Value when it was out of range).
MainWindowState checked_plot_choices(MainWindowState h, int pltype);

// Configures the controls for `pltype`; may lower `difplt` to 1 (types 5, 6) and raise
// `satvar` to 0.05 (type 6).
MainWindowState set_plot_controls(MainWindowState h);

// No drawing in the main plot: the controls that act on a drawing are put out of reach until
// the next one (Rotate hidden; Top view, Reset view and Rescale disabled; the check box,
// which lights the solid or probes the picture, hidden; the transparency, vector and zone
// sliders and the option list disabled). The next drawing sets them anew.
void no_drawing_controls(const MainWindowState& h);

}  // namespace cw
