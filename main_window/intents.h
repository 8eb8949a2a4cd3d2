// The rendering-intent popups of the two data flows and the shared black-point popup.
#pragma once

#include <array>

#include "platform/ui/window.h"
#include "state/main_window_state.h"

namespace cw {

// Read the Value from the flow's own popup in the record (any control may run them).
MainWindowState popupmenu_gamutmap_L_Callback(Control hObject, const Event& e,
                                              MainWindowState handles);
MainWindowState popupmenu_gamutmap_R_Callback(Control hObject, const Event& e,
                                              MainWindowState handles);
MainWindowState popupmenu_bpc_Callback(Control hObject, const Event& e, MainWindowState handles);

// The controls that show a print test by their colours.
inline constexpr std::array<const char*, 4> kPrintTestControls{"edit_printest", "pushbutton_printest",
                                                               "frame_printest", "frame_printest2"};

// Ends print-test mode, as another left intent, an image plot type or new settings do: the
// left flow's output is its own again and the print-test controls lose their colours.
void end_print_test(MainWindowState& handles);

}  // namespace cw
