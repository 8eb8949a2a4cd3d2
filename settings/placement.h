// Where new windows open. Positions are [left, bottom, width, height] in pixels on the primary
// screen, origin at its bottom-left corner, y growing upwards, the corner pixel being (1, 1);
// the screen is [1, 1, W, H]. These functions only compute: the window code reads the screen
// and the calling window, converts Qt geometry with from_qt_geometry / to_qt_geometry, and
// moves the window.
#pragma once

#include <array>
#include <optional>

namespace cw {

class Window;

struct WindowPos {
    int left = 1;
    int bottom = 1;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPos&) const = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// Extra shifts [dx, dy] in fractions of the screen's width and height.
using ScreenShift = std::array<double, 2>;

// Where a dialog of size w x h goes (uiposition): a little above the centre of the calling
// window (the window whose callback is running; nullopt while the program starts), kept 44
// pixels from the left and right edges, 36 from the bottom and 104 from the top, or centred
// on the screen when there is no calling window. A calling window beyond the primary screen's
// right or top edge (a second monitor) keeps the dialog over it, unclamped. Screens less than
// 750 pixels high get the dialog centred whatever the caller. The size is kept.
WindowPos place_dialog(ScreenSize screen, std::optional<WindowPos> caller, int w, int h,
                       ScreenShift ushift = {0, 0});

// Where a new plain window of the requested size is created (figposition): the size limited
// to W - 88 by H - 140, then placed as a dialog is (without the small-screen rule), or, with
// relative_to_caller false, centred across and with its centre at 0.525 H, unclamped.
WindowPos place_figure(ScreenSize screen, std::optional<WindowPos> caller, int width, int height,
                       ScreenShift ushift = {0, 0}, bool relative_to_caller = true);

// Qt's top-left geometry (x, y, w, h, y down from the screen's top) and back.
WindowPos from_qt_geometry(ScreenSize screen, int x, int y, int w, int h);
std::array<int, 4> to_qt_geometry(ScreenSize screen, const WindowPos& p);

// Moves a dialog that has just been opened from its layout (uiposition): over the window whose
// callback is running, or centred on the primary screen when there is none.
void uiposition(Window dialog, ScreenShift ushift = {0, 0});

// The position [left, bottom, width, height] to create a new plain window of the requested
// size with (figposition); no window is moved.
WindowPos figposition(int width, int height, ScreenShift ushift = {0, 0},
                      bool shifthis = true);

}  // namespace cw
