#include "settings/placement.h"

#include <algorithm>

#include "platform/core/numfmt.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/root.h"
#include "platform/ui/window.h"

namespace cw {

namespace {

constexpr int kLeftMargin = 44;
constexpr int kRightMargin = 40 + 4;
constexpr int kBottomMargin = 36;
constexpr int kTopMargin = 32 + 72;  // title bar and the main window's menu and tool bars
constexpr int kSmallScreenHeight = 750;
constexpr double kUpwardShift = 0.025;

int px(double v) { return static_cast<int>(round_half_away(v)); }

// Steps shared by dialogs and new windows: reference point, rounding, edge margins.
WindowPos place_over_caller(ScreenSize s, std::optional<WindowPos> caller, int w, int h,
                            ScreenShift shift) {
    const double W = s.width, H = s.height;
    double xmid = W / 2, ymid = H / 2;
    WindowPos m{1, 1, 1, 1};
    if (caller) {
        m = *caller;
        xmid = m.left + 0.5 * m.width + shift[0] * W;
        ymid = m.bottom + 0.5 * m.height + (shift[1] + kUpwardShift) * H;
    }
    int x = px(xmid - 0.5 * w), y = px(ymid - 0.5 * h);
    // A caller on a monitor right of or above the primary one keeps the dialog beside it.
    if (!(m.left > s.width || m.bottom > s.height)) {
        // The upper limits come last, so a window larger than the free area goes left/down.
        x = std::min(std::max(x, kLeftMargin), s.width - kRightMargin - w);
        y = std::min(std::max(y, kBottomMargin), s.height - kTopMargin - h);
    }
    return {x, y, w, h};
}

}  // namespace

WindowPos place_dialog(ScreenSize screen, std::optional<WindowPos> caller, int w, int h,
                       ScreenShift ushift) {
    if (screen.height < kSmallScreenHeight)
        return {px(screen.width / 2.0 - 0.5 * w), px(screen.height / 2.0 - 0.5 * h), w, h};
    return place_over_caller(screen, caller, w, h, ushift);
}

WindowPos place_figure(ScreenSize screen, std::optional<WindowPos> caller, int width, int height,
                       ScreenShift ushift, bool relative_to_caller) {
    int w = std::min(width, screen.width - 80 - 8);
    int h = std::min(height, screen.height - 64 - 76);
    if (relative_to_caller) return place_over_caller(screen, caller, w, h, ushift);
    return {px((screen.width - w) / 2.0 + ushift[0] * screen.width),
            px((1.05 * screen.height - h) / 2.0 + ushift[1] * screen.height), w, h};
}

WindowPos from_qt_geometry(ScreenSize screen, int x, int y, int w, int h) {
    return {x + 1, screen.height - y - h + 1, w, h};
}

std::array<int, 4> to_qt_geometry(ScreenSize screen, const WindowPos& p) {
    return {p.left - 1, screen.height - (p.bottom - 1) - p.height, p.width, p.height};
}

namespace {

ScreenSize primary_screen() {
    const Position s = screen_size();
    return {s[2], s[3]};
}

// The window whose callback is running, unless it is the window being placed.
std::optional<WindowPos> calling_window(const Window& self) {
    const Window caller = callback_window();
    if (!caller || caller == self) return std::nullopt;
    const Position p = caller.position();
    return WindowPos{p[0], p[1], p[2], p[3]};
}

}  // namespace

void uiposition(Window dialog, ScreenShift ushift) {
    if (!dialog) return;
    const Position own = dialog.position();
    const WindowPos p =
        place_dialog(primary_screen(), calling_window(dialog), own[2], own[3], ushift);
    dialog.set_position({p.left, p.bottom, p.width, p.height});
}

WindowPos figposition(int width, int height, ScreenShift ushift, bool shifthis) {
    return place_figure(primary_screen(), calling_window(Window{}), width, height, ushift,
                        shifthis);
}

}  // namespace cw
