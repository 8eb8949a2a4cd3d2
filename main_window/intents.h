// The rendering-intent popups of the two data flows and the shared black-point popup.
#pragma once

#include "platform/ui/window.h"
#include "state/main_window_state.h"

namespace cw {

// Read the Value from the flow's own popup in the record (any control may run them).
MainWindowState popupmenu_gamutmap_L_Callback(Control hObject, const Event& e,
                                              MainWindowState handles);
MainWindowState popupmenu_gamutmap_R_Callback(Control hObject, const Event& e,
                                              MainWindowState handles);
MainWindowState popupmenu_bpc_Callback(Control hObject, const Event& e, MainWindowState handles);

}  // namespace cw
