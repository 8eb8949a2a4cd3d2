// The framework's slider helpers: the controls keep a slider's value, the window runs the
// user's steps through them. Nothing outside platform/ui includes it.
#pragma once

class QSlider;

namespace cw {

// Sliders hold doubles over an integer QSlider of kSliderSteps positions.
inline constexpr int kSliderSteps = 10000;
// The value a user action leads to: exact steps for arrow, page, Home and End actions, the
// knob's position otherwise. Stores it as the slider's value.
double slider_user_action(QSlider* s, int action);
// After a drag: the value at the knob's position, stored as the slider's value.
double slider_take_position(QSlider* s);
// Moves the knob to the stored value (after Qt applied its own integer step).
void slider_sync(QSlider* s);

}  // namespace cw
