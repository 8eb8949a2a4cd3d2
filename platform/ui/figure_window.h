// Plain windows: no layout file and no controls, just a figure of the graphics layer filling
// the window (the image windows and plot windows that functions open for the user to look at).
//
//   const WindowPos p = figposition(960, 480);
//   Window w = open_figure_window({p.left, p.bottom, p.width, p.height});
//   gfx::Handle ax = gfx::axes(figure_of(w));
//   gfx::plot(ax, x, y);
//
// Such a window is owned by nobody: it stays open until the user closes it (its close box
// deletes it) or the program ends (destroy_all_windows).
#pragma once

#include <string>

#include "platform/graphics/model/object.h"
#include "platform/ui/window.h"

namespace cw {

// The name plain windows go by (their callback table); every call opens a new one.
inline constexpr const char* kFigureWindowName = "figure";

// A new plain window at `pos` ([left, bottom, width, height] on the primary screen, as
// figposition gives it), titled `title`, shown on top of the others.
Window open_figure_window(Position pos, const std::string& title = "");

// The figure a window shows, made on first use; no handle for an invalid window.
gfx::Handle figure_of(const Window& w);

}  // namespace cw
