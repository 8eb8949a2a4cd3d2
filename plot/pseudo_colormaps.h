// The colour maps of the image difference maps: the program's own WYRMBK and WYGCBK maps and
// the standard jet and gray maps, 64 rows each, optionally inverted.
#pragma once

#include "platform/core/array.h"

namespace cw {

// Entries of the colour map list (`colormap`).
enum PseudoColormap { kWYRMBK = 1, kWYGCBK = 2, kJet = 3, kGray = 4 };

// White, yellow, red, magenta, blue, black: 64 x 3 (one channel), built from linear ramps
// whose entries are then raised to the power 0.6, which lightens the blends between the
// named colours.
ColorArray wyrmbk();

// The 64 x 3 map of list entry `colormap`: 1 WYRMBK, 2 WYGCBK (WYRMBK with its red and green
// columns exchanged: white, yellow, green, cyan, blue, black), 3 jet, 4 gray; any other
// number gives WYRMBK. With `cmapinv` 1 the rows run backwards, so the smallest values take
// the last colour.
ColorArray pseudo_colormap(int colormap, int cmapinv);

}  // namespace cw
