// The dialogs' help pages: files of the program folder's docs/ opened in the default browser.
#pragma once

#include <string>

namespace cw {

// "monitor_profile.html" -> <program folder>/docs/monitor_profile.html.
std::string help_page_path(const std::string& page);
void open_help_page(const std::string& page);

}  // namespace cw
