// Opening pages and files with the desktop, and the folder chooser behind "browse" buttons.
#pragma once

#include <string>

namespace cw {

// Opens a page address or a file with the desktop's default application (a page in the
// default web browser). Returns at once; when nothing can open it (no browser), a console
// line and an error box name the page.
void web(const std::string& html_file);

// Lets the user pick a folder. An empty title means "Select a folder"; an empty initial path
// means the current folder. A path that is not an existing folder opens no chooser: the
// console gets "The initial path: <path> does not exist!" and the result is "". Cancelling
// gives "" too.
std::string uigetfolder(const std::string& title = "", const std::string& initial_path = "");

}  // namespace cw
