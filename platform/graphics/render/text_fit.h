// Texts fitted to the room a window gives them, measured as the renderer draws them.
#pragma once

#include <string>

#include "platform/graphics/model/object.h"

namespace cw::gfx {

// Breaks the lines of the text object `text` (a text, title or label) at blanks so that none
// is wider than `width_px` pixels as drawn; the blanks at a break go, those inside a line
// stay. A word wider than the room (a long path) is broken after a "/", else where the room
// ends (in a text without TeX markup; a TeX word stands alone). A parenthesis is kept on one
// line when it fits. With `sep` "; " the lines break only at blanks after a semicolon (lists
// of read-outs). Returns the height of the text in pixels, 0 for no text object.
double wrap_text(Handle text, double width_px, const std::string& sep = " ");

// The same for a left-aligned, upright text of a 2-D axes that reaches past `right_px`
// (figure pixels from the left): its lines are broken to end before it. A text that ends
// before is left as it is. True when the text was broken.
bool wrap_before(Handle text, double right_px, const std::string& sep = " ");

}  // namespace cw::gfx
