// The synthetic test target that both data flows transform: five bands of HSL colours,
// 256 rows by 1088 columns of device RGB.
#pragma once

#include "main_window/target_layout.h"
#include "platform/ui/window.h"
#include "state/choices.h"
#include "state/main_window_state.h"

namespace cw {

// A hue zone in device RGB, 256 x 256 x 3: hue across (0..1 inclusive), and down the rows
// from 1 to 0 the lightness (at saturation `fixed`) or, with `lightness_fixed`, the
// saturation (at lightness `fixed`).
ColorArray hue_zone(double fixed, bool lightness_fixed);

// Builds `ftarg` and `sz_L5` from `satvar` and `lightvar`, stores the record and returns it.
MainWindowState maketarg(Control hObject, MainWindowState handles);

// Plot types 4 and 5, whose zone `zone_lightvar` has the lightness `lightvar`.
bool lightvar_types(PlotType t);

// Rebuilds the zone of the current plot type (`zone_satvar` for types 1, 2, 6, 10 or a reset
// request, `zone_lightvar` for types 4 and 5), then re-runs both data flows. Image plot types
// are left alone.
MainWindowState sat_update(MainWindowState handles, const Event& eventdata, int resetb);

void slider_sat_CreateFcn(Control hObject, const Event& eventdata, MainWindowState handles);
MainWindowState slider_sat_Callback(Control hObject, const Event& eventdata,
                                    MainWindowState handles);

}  // namespace cw
