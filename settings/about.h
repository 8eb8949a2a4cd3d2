// The About box.
#pragma once

#include <string>

namespace cw {

// Shows the About box for the product `name` (a second name replaces it in the title) and
// waits until the box is gone. One box at a time: a call while it is open reuses it.
void about_lumicor(const std::string& name, const std::string& replacement = "");

}  // namespace cw
