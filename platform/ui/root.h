// Properties of the screen root that the windows read and set. The window whose callback is
// running is callback_window() in callbacks.h.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/model/font_defaults.h"  // the default text sizes
#include "platform/ui/control.h"

namespace cw {

// The neutral background colour of controls (`defbg`, "defaultUicontrolBackgroundColor"):
// the application palette's button colour.
Rgb default_control_background();

// The primary screen in pixels, [1, 1, width, height] ("ScreenSize"); [1, 1, 0, 0] without a
// screen.
Position screen_size();

// The application as the desktop knows it: its name (the window system's class of its
// windows), organisation, version, the name of its desktop entry without ".desktop", and the
// icon of every window, from pictures of one icon at several sizes (a picture that cannot be
// read is left out). Set once, before the first window opens.
struct ApplicationIdentity {
    std::string name, organisation, version, desktop_entry;
    std::vector<std::string> icon_files;
};
void set_application_identity(const ApplicationIdentity& id);

// The sizes in pixels of the windows' icon (empty: no icon).
std::vector<int> window_icon_sizes();

}  // namespace cw
