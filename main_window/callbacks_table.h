// The main window's callbacks, registered by name in the table of the window "chromaweave".
#pragma once

namespace cw {

void register_chromaweave_callbacks();

}  // namespace cw
