// Set-up functions that many layouts' controls share by name (<tag>_CreateFcn).
#pragma once

#include "platform/ui/control.h"
#include "platform/ui/window.h"

namespace cw {

// Edit boxes and popups on white, as every window of the program shows them.
void white_background_CreateFcn(Control hObject, const Event& eventdata);
// Edit boxes and popups of the chart-region windows: white on Windows, the platform's own
// control background elsewhere (so here).
void default_background_CreateFcn(Control hObject, const Event& eventdata);
// Sliders on a light grey.
void slider_grey_CreateFcn(Control hObject, const Event& eventdata);

}  // namespace cw
