// The per-plot-type option controls of the main window: the option list, the transparency
// and vector sliders, zoom out, the 3-D display options button, the second option list and
// its invert check box.
#pragma once

#include <functional>

#include "platform/ui/window.h"
#include "plot/axis3d_dialog.h"
#include "state/main_window_state.h"

namespace cw {

void popupmenu_pltres_Callback(Control hObject, const Event& e, MainWindowState handles);
void slider_transp_Callback(Control hObject, const Event& e, MainWindowState handles);
void slider_vector_Callback(Control hObject, const Event& e, MainWindowState handles);
void push_zout_Callback(Control hObject, const Event& e, MainWindowState handles);

void pushbutton_axis3d_Callback(Control hObject, const Event& e, MainWindowState handles);
void popupmenu_HL_Callback(Control hObject, const Event& e, MainWindowState handles);
void checkbox_HLinvert_Callback(Control hObject, const Event& e, MainWindowState handles);


// The 3-D display options dialog as the button opens it: the eight values in, the answer and
// the eight values out. Tests answer for the dialog through this slot.
using Axis3dDialogFn = std::function<Axis3dResult(const Axis3dResult& values)>;
Axis3dDialogFn& axis3d_dialog();

}  // namespace cw
