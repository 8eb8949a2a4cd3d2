// The control adapter: one control of a window (a widget or a menu item from its layout file),
// read and set through the properties the program's windows use. Each property maps to one
// pair of functions named after it:
//
//   Value            value() / set_value(double)
//   String           string(), strings() / set_string(text or lines)
//   Min, Max         min(), max() / set_min, set_max            (sliders)
//   SliderStep       slider_step() / set_slider_step({minor, major})
//   Visible          visible() / set_visible(bool)
//   Enable           enable() / set_enable("on" | "off" | "inactive")
//   TooltipString    tooltip_string() / set_tooltip_string
//   BackgroundColor  background_color() / set_background_color({r, g, b})   (0..1)
//   ForegroundColor  foreground_color() / set_foreground_color({r, g, b})
//   FontSize         font_size() / set_font_size(points)
//   FontWeight       font_weight() / set_font_weight("normal" | "bold" | "light" | "demi")
//   Position         position() / set_position({left, bottom, width, height})
//
// Value by kind: popup menu and list box the selected entry counted from 1 (0 when empty),
// check box, radio button, toggle button and checkable menu item 0 or 1, slider a double
// between Min and Max (defaults 0, 1, SliderStep [0.01 0.1]; a value outside the range is kept
// and shown at the nearer end), anything else 0. A layout file gives a slider's double range
// with the dynamic properties cw_slider (true), cw_min, cw_max, cw_minor and cw_major
// (layouts/chromaweave_axis3d.ui); otherwise the slider's integer settings are taken.
// String: a caption, a popup's or list's entries, an edit box's text (a multi-line box gives
// one entry per line), a menu item's label, a window's title. strings() gives the entries,
// string() the entries joined by "\n".
// Position is in pixels, [left, bottom, width, height] with the origin at the bottom-left
// corner of the parent (of the primary screen for a window), the corner pixel being (1, 1).
//
// A Control is a cheap handle; a control that is gone (or a tag that was not found) gives
// default answers and ignores every set. Setting a property never runs a callback.
#pragma once

#include <QPointer>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QWidget;

namespace cw {

using Rgb = std::array<double, 3>;       // red, green, blue in 0..1
using Position = std::array<int, 4>;     // left, bottom, width, height in pixels
using SliderStep = std::array<double, 2>;  // minor and major step, fractions of Max - Min

class Window;

// The event record handed to callbacks: empty for control actions; for key presses the key
// ("escape", "return", "a", "f1", ...), the text it types and the modifiers held
// ("shift", "control", "alt").
struct Event {
    std::string key;
    std::string character;
    std::vector<std::string> modifier;
};

class Control {
public:
    Control() = default;
    explicit Control(QObject* object);

    bool valid() const { return !object_.isNull(); }
    explicit operator bool() const { return valid(); }
    bool operator==(const Control& o) const { return object_ == o.object_; }

    std::string tag() const;
    // "pushbutton", "togglebutton", "checkbox", "radiobutton", "popupmenu", "listbox",
    // "slider", "edit", "text", "frame", "axes", "menu", "figure", or the Qt class name in
    // lower case for anything else.
    std::string kind() const;
    // The window the control belongs to.
    Window window() const;

    double value() const;
    void set_value(double v);

    std::string string() const;
    std::vector<std::string> strings() const;
    void set_string(const std::string& text);
    void set_string(const std::vector<std::string>& lines);
    void set_string(std::initializer_list<std::string> lines) {
        set_string(std::vector<std::string>(lines));
    }
    void set_string(const char* text) { set_string(std::string(text)); }

    double min() const;
    double max() const;
    void set_min(double v);
    void set_max(double v);
    SliderStep slider_step() const;
    void set_slider_step(SliderStep step);

    bool visible() const;
    void set_visible(bool on);
    void set_visible(const char*) = delete;  // set_visible(false), not set_visible("off")

    std::string enable() const;
    void set_enable(std::string_view state);

    std::string tooltip_string() const;
    void set_tooltip_string(const std::string& text);

    Rgb background_color() const;
    void set_background_color(Rgb c);
    Rgb foreground_color() const;
    void set_foreground_color(Rgb c);

    double font_size() const;
    void set_font_size(double points);
    std::string font_weight() const;
    void set_font_weight(std::string_view weight);

    Position position() const;
    void set_position(Position p);

    // The Qt object behind the control, for the platform's own code (the graphics layer
    // reaches its plot widget this way). Code outside platform/ never needs it.
    QObject* object() const { return object_.data(); }
    QWidget* widget() const;
    template <class T>
    T* as() const {
        return qobject_cast<T*>(object_.data());
    }

private:
    QPointer<QObject> object_;
};

}  // namespace cw
