// Loops that run the event loop on behalf of a plot window: waiting for one click, waiting
// for a rectangle dragged over a plot, and the frames of an animation. They keep the window
// alive while they run: its controls still deliver their callbacks (other windows' too, except
// in the wait for a rectangle), plots repaint, and closing the window ends them.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <limits>
#include <string>

#include "platform/graphics/model/object.h"

namespace cw {

struct Click {
    enum class End { Click, Key, Closed, Cancelled };
    End ended = End::Closed;
    // The click fell on the plot box of the current axes, seen straight from above. A click
    // elsewhere in the window, on an axes seen in 3-D or in a window without axes is outside.
    bool inside = false;
    // Data units of the current axes, also beyond the plot box (2-D views); NaN for a key,
    // a closed window, an axes seen in 3-D or no axes.
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();
    int button = 0;       // 1 left, 2 middle, 3 right
    std::string key;      // the key that ended the wait: what it types ("q", "\r") or its
                          // name when it types nothing ("left", "f1")
    gfx::Handle axes;     // the current axes the position refers to
};

// Waits in a nested event loop for one click in the window of `window` (on its plots or its
// background; clicks on buttons, lists and other input controls go to them and their
// callbacks, and the wait goes on), a key press in it (Shift, Control and Alt alone do not
// count), or its closing. The click or key is taken by the wait.
Click wait_for_click(QWidget* window);
// The same wait, also ended (End::Cancelled) once `go_on` answers false; it is asked every
// `poll` seconds while the events flow, so a callback that runs meanwhile can end the wait.
Click wait_for_click(QWidget* window, const std::function<bool()>& go_on, double poll = 0.05);

// What ended a wait_for_drag.
struct Drag {
    enum class End { Drag, Key, Elsewhere, Closed };
    End ended = End::Closed;
    // The window of the press or key when it was another one (End::Elsewhere).
    QPointer<QWidget> elsewhere;
    // In the data units of the window's current axes seen straight from above, also beyond
    // the plot box: where the button went down and where it came up (End::Drag), or where
    // the pointer stood when the key went down (End::Key, both the same). NaN otherwise.
    std::array<double, 2> from{std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::quiet_NaN()};
    std::array<double, 2> to = from;
    int button = 0;   // the button held in the drag: 1 left, 2 middle, 3 right
    std::string key;  // the key of End::Key or of a key press elsewhere
};

// Waits in a nested event loop for the user's next input in any window of the program: a
// button press on the plots or the background of `window` starts a rubber band that follows
// the pointer until the button comes up (End::Drag); a key press in `window` stands for a
// click where the pointer is (End::Key); a press or key in another window ends the wait at
// once (End::Elsewhere), whatever it falls on: the press or key is taken, and so are the
// press's release and double click, so no control of that window acts on it. The window
// system's request to close another window ends the wait the same way, and the request goes
// on to that window. A key that
// reaches `window` while the pointer is over another window of the program counts as a key
// in that other window; the repeats of a held key are no input. Wheel turns in other windows
// are dropped, and no shortcut or mnemonic of any window runs during the wait. Clicks on buttons, lists and other input controls of
// `window` go to them, and the wait goes on. Closing, hiding or deleting `window` ends the
// wait (End::Closed), during a drag as well.
Drag wait_for_drag(QWidget* window);

// Repaints the plots that changed and delivers the events waiting (clicks, key presses,
// timers, callbacks), then returns.
void drawnow();

// Runs the event loop for `seconds` (plots repaint, callbacks run). False when the window of
// `window` was
// closed, hidden or deleted before or meanwhile (the pause then ends at once).
bool pause_window(QWidget* window, double seconds);

// An animation on the window of `window`: frame(n) for n = 0, 1, 2, ..., each followed by drawnow() and a
// pause of `interval` seconds in which clicks and other callbacks are delivered. Ends when
// frame returns false or the window is closed, hidden or deleted. Returns the frames run.
int run_frames(QWidget* window, double interval, const std::function<bool(int frame)>& frame);

}  // namespace cw
