// A light plot grid: dotted lines at the inner ticks of an axes, short tick marks on all
// four edges and a frame, drawn as plain lines over what the axes hold.
#pragma once

#include "platform/graphics/model/graphics.h"

namespace cw {

// Reads the axes' ticks and limits as they stand (automatic or not) and draws dotted grid
// lines in `colr` at the ticks inside the limits (none when `colr` is the text "off"), tick
// marks five pixels long and the frame in `cbound`. Ticks on the limits get neither. The
// limits are set back afterwards, so the lines never widen them.
void lightgrid(gfx::Handle ax, const gfx::Value& colr, const gfx::Value& cbound);
// The same on the current axes of the current figure.
void lightgrid(const gfx::Value& colr, const gfx::Value& cbound);

}  // namespace cw
