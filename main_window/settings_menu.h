// The Settings menu of the main window: saving, loading, viewing and resetting the settings
// file as a whole, and saving and retrieving 3-D views of the main plot.
#pragma once

#include <array>
#include <string>

#include "platform/ui/window.h"
#include "state/main_window_state.h"

namespace cw {

void save_set_Callback(Control hObject, const Event& e, MainWindowState handles);
MainWindowState retrieve_set_Callback(Control hObject, const Event& e, MainWindowState handles);
void view_set_Callback(Control hObject, const Event& e, MainWindowState handles);
void save_3DV_Callback(Control hObject, const Event& e, MainWindowState handles);
void retrieve_3DV_Callback(Control hObject, const Event& e, MainWindowState handles);

// "Reset defaults" chosen from the menu: the reset of the start-up's diagnostic option, then
// the window runs on the new settings.
MainWindowState reset_defaults_from_menu(Control hObject, const Event& e, MainWindowState handles);

// Lets the user name a copy of the settings file `stdini`, offered in `setdir`.
void savesettings(const std::string& stdini, const std::string& setdir);
// Lets the user pick a saved copy in `setdir` and puts it in place of `stdini`. True when the
// settings file was replaced.
bool readsettings(const std::string& stdini, const std::string& setdir);

// Reads the settings file into the running window as the start-up does (its keys, the controls
// they set, the stored profiles replayed, the fonts). A file that cannot be read leaves the
// record as it was, after the start-up's message about a corrupted line.
MainWindowState reload_settings(Control hObject, const Event& e, MainWindowState handles);

// A name completed with ".ini" unless its own extension is "ini" in any letter case
// ("a" -> "a.ini", "a.txt" -> "a.txt.ini", "A.INI" stays).
std::string with_ini_extension(const std::string& name);

// What a saved view holds.
struct View3D {
    double azim = -30, elev = 20;
    double camva = 10.3396;
    std::array<double, 3> camta{-10, -5, 50};
};

// The saved view's four texts as read; a text that does not give its numbers (one finite
// number each for the angles, a positive one for the view angle, three for the target)
// gives that value's default, with a console line.
View3D parse_view(const std::string& azim, const std::string& elev, const std::string& camva,
                  const std::string& camta);

}  // namespace cw
