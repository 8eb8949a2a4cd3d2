// Texts fitted to the room a window gives them, measured as the renderer draws them.
#pragma once

#include "platform/graphics/model/object.h"

namespace cw::gfx {

// Breaks the lines of the text object `text` (a text, title or label) at blanks so that none
// is wider than `width_px` pixels as drawn; the blanks at a break go, those inside a line
// stay, and a word wider than the room stands alone on its line. Returns the height of the
// text in pixels, 0 for no text object.
double wrap_text(Handle text, double width_px);

}  // namespace cw::gfx
