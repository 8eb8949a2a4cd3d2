// What the main window's small dialogs share: their help pages, files of the program
// folder's docs/ opened in the default browser, and the white background of their edit boxes.
#pragma once

#include <string>

#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace cw {

// Opens a help page of docs/ ("monitor_profile.html", help_page_path of platform/shell).
void open_help_page(const std::string& page);

// The folder with a trailing "/" (an empty text stays empty).
std::string with_separator(std::string folder);
bool is_folder(const std::string& path);

// True when the folder exists, or could be created: the nearest part of its path that exists
// is a folder the user may write in (a system folder is not; nor is a file in the way).
bool folder_can_be_made(const std::string& folder);

// Creates a missing folder; false (after saying why in a box the caller waits for, with the
// icon given) when that failed.
bool create_folder(const std::string& folder, MsgIcon icon = MsgIcon::Warn);

// The folder a dialog goes on with after the user typed or accepted `folder`: the folder
// itself when it exists or the user had it created (asked "Create <folder> ?", titled
// "Create new folder?"), which then becomes `savedir`, the last folder known to be good;
// otherwise `savedir`.
std::string existing_or_agreed(const std::string& folder, std::string& savedir);

}  // namespace cw
