// The plot engine's one entry: redraws the main plot and the preview image of the shown view.
#pragma once

#include <array>
#include <functional>

#include "main_window/state/main_window_state.h"

namespace cw {

// `mplt`, `nplt`: the input and output box of the view (the callers pass `pltin`, `pltout`);
// `pltflag`: the redraw request [main plot, preview image]. Returns the changed record, which
// it has also stored on the main window.
MainWindowState bigplot(MainWindowState state, int mplt, int nplt, std::array<int, 2> pltflag);

// Tests put a recording double in place of the engine; an empty function puts the engine back.
// Returns the previous double.
using BigplotFn = std::function<MainWindowState(MainWindowState, int, int, std::array<int, 2>)>;
BigplotFn set_bigplot_double(BigplotFn fn);

}  // namespace cw
