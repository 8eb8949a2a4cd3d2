// The File menu's "Save screen": a PNG picture of the main window, which may then open in an
// image editor.
#pragma once

#include <string>

#include "platform/core/timeutil.h"
#include "platform/ui/window.h"
#include "state/main_window_state.h"

namespace cw {

void Save_screen_Callback(Control hObject, const Event& e, MainWindowState handles);
// The "Warnings" checkbox of the main window does nothing.
void checkbox_warning_Callback(Control hObject, const Event& e, MainWindowState handles);

// The proposed name of a picture taken at `t`: "cw_2026-12-10_14-05-09".
std::string capture_file_name(Clock::time_point t);

// The picture's path: `folder` (with its trailing "/") and `name`, with ".png" appended unless
// the name's own extension is ".png" in any letter case.
std::string capture_file_path(const std::string& folder, const std::string& name);

// The question the save-screen dialog asks.
inline constexpr const char* kSaveScreenQuestion = "Save Chromaweave screen?";

}  // namespace cw
