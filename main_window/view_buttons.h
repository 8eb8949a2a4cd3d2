// The view buttons (left and right data flow, two workflows), the workflow box popups and the
// preview buttons: each sets the view fields, marks the controls of the shown view and asks
// the plot engine to redraw.
#pragma once

#include "platform/ui/window.h"
#include "state/main_window_state.h"

namespace cw {

// Highlight colours of the shown view.
inline constexpr Rgb kPressedColour{1, 1, 0.8};   // pressed button, input box, preview
inline constexpr Rgb kOutputColour{0.9, 1, 0.9};  // output box
inline constexpr Rgb kIntentColour{1, 1, 0.9};    // intent popup of a shown output box
inline constexpr Rgb kFlowPanelColour{0.3, 0.5, 0.8};
inline constexpr Rgb kHiddenPanelColour{0.5, 0.5, 0.5};
inline constexpr Rgb kWorkflowColour{0.95, 0.7, 0.95};

// Clears the view highlights.
MainWindowState gray_buttons(MainWindowState handles);

// Whether the view on screen shows box `box`: the view last drawn (`actival`) or the one asked
// for last (`pltin`, `pltout`), which a failed drawing left cleared with its reason. A change
// of such a box redraws the view.
bool view_shows_box(const MainWindowState& handles, int box);

MainWindowState pushbutton_view_L_Callback(Control hObject, const Event& e,
                                           MainWindowState handles);
MainWindowState pushbutton_view_R_Callback(Control hObject, const Event& e,
                                           MainWindowState handles);
MainWindowState pushbutton_View_WF1_Callback(Control hObject, const Event& e,
                                             MainWindowState handles);
MainWindowState pushbutton_View_WF2_Callback(Control hObject, const Event& e,
                                             MainWindowState handles);

void popupmenu_INW1_Callback(Control hObject, const Event& e, MainWindowState handles);
void popupmenu_OUTW1_Callback(Control hObject, const Event& e, MainWindowState handles);
void popupmenu_INW2_Callback(Control hObject, const Event& e, MainWindowState handles);
void popupmenu_OUTW2_Callback(Control hObject, const Event& e, MainWindowState handles);

MainWindowState inp_raw_Callback(Control hObject, const Event& e, MainWindowState handles);
MainWindowState inp_mapped_Callback(Control hObject, const Event& e, MainWindowState handles);
MainWindowState out_raw_Callback(Control hObject, const Event& e, MainWindowState handles);
MainWindowState out_mapped_Callback(Control hObject, const Event& e, MainWindowState handles);

}  // namespace cw
