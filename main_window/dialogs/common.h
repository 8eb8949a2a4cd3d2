// What the main window's small dialogs share: their help pages, files of the program
// folder's docs/ opened in the default browser, and the white background of their edit boxes.
#pragma once

#include <string>

#include "platform/ui/window.h"

namespace cw {

// "monitor_profile.html" -> <program folder>/docs/monitor_profile.html.
std::string help_page_path(const std::string& page);
void open_help_page(const std::string& page);

// The set-up function of edit boxes and popups that the dialogs show on white.
void white_background_CreateFcn(Control hObject, const Event&);

}  // namespace cw
