// Where the program's files are on this system.
#pragma once

#include <string>

namespace cw {

// The per-user settings folder: $XDG_CONFIG_HOME/Lumicor, or ~/.config/Lumicor when the
// variable is unset or empty. No trailing separator. Not created here.
std::string user_settings_folder();

// The folder of the running executable, with a trailing "/". It holds layouts/, images/ and
// the program's tools. Tests may point it elsewhere with set_program_folder.
std::string program_folder();
void set_program_folder(const std::string& folder);

// The system's temporary folder with a trailing "/".
std::string temp_folder();

// The folder of the system's colour profiles, with a trailing "/".
inline constexpr const char* kSystemProfileFolder = "/usr/share/color/icc/";

}  // namespace cw
