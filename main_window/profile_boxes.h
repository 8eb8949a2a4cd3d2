// The four profile boxes: choosing a profile (file chooser, last file, recent list, built-in
// profiles, or box 2's profile and output in box 3), checking it, recording it in the
// settings, and re-running the box's data flow.
#pragma once

#include "platform/ui/window.h"
#include "state/choices.h"
#include "state/main_window_state.h"

namespace cw {

// Popup entries with a fixed meaning.
inline constexpr int kChooseFile = 1, kLastFile = 7;  // and kBox3Chain (choices.h)
// The recent-profiles entry of box n.
inline constexpr int recent_entry(int n) { return n == 3 ? 9 : 8; }

// Entry 7 of box n's popup names the box's last file ("(no profile file chosen yet)" when
// it has none).
void show_last_file(const MainWindowState& handles, int n);

// Resolves the choice shown by box n's popup.
MainWindowState geticc(Control hObject, int nicc, MainWindowState handles);

MainWindowState popupmenu_P1_Callback(Control hObject, const Event& e, MainWindowState handles);
MainWindowState popupmenu_P2_Callback(Control hObject, const Event& e, MainWindowState handles);
MainWindowState popupmenu_P3_Callback(Control hObject, const Event& e, MainWindowState handles);
MainWindowState popupmenu_P4_Callback(Control hObject, const Event& e, MainWindowState handles);

// Replays the choices held in the record for all four boxes and the monitor profile, without
// choosers or drawing. A stored choice meets the choosers' rules (profile_rules.h): a refused
// one empties its box (the monitor profile becomes "*sRGB") and leaves the settings file, and
// one message lists them all.
MainWindowState initialize_mappings(Control hObject, const Event& e, MainWindowState handles);

// Rebuilds `montemp`, the monitor profile's blank-free name.
MainWindowState set_montemp(MainWindowState handles);

}  // namespace cw
