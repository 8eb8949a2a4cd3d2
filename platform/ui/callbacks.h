// Callbacks by name. Each kind of window (named after its layout file) has one table from
// callback names to functions:
//
//   <tag>_Callback          the control's user action: a click, a popup or list choice, an
//                           edit box's Return or leaving it after a change, a slider step,
//                           release or wheel turn, a menu item chosen
//   <tag>_CreateFcn         set-up, run once when the layout is loaded (before any record
//                           is stored, so a typed set-up function gets a new record)
//   <figtag>_CloseRequestFcn, <figtag>_KeyPressFcn   see window.h
//
// A callback takes (control, event) or (control, event, record); with a record it gets a copy
// of the window's record (guidata) and stores what it changed with set_guidata:
//
//   void pop_mon_intent_Callback(Control hObject, const Event&, MonProfRecord& handles) {
//       handles.mon_intent = static_cast<int>(hObject.value());
//       set_guidata(hObject, handles);
//   }
//   callbacks("chromaweave_mon_prof").add("pop_mon_intent_Callback", pop_mon_intent_Callback);
//
// Register before the window opens (set-up functions run while it loads). Every callback runs
// behind one exception barrier: an exception prints a console line naming the callback and
// the program goes on. Running a name that is not registered prints a console line only.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "platform/ui/window.h"

namespace cw {

using Callback = std::function<void(Control, const Event&)>;

namespace detail {
// The record type of a callback object's call operator (control, event, record).
template <class M>
struct RecordArg {};
template <class C, class R, class P>
struct RecordArg<R (C::*)(Control, const Event&, P) const> {
    using type = std::remove_cvref_t<P>;
};
template <class C, class R, class P>
struct RecordArg<R (C::*)(Control, const Event&, P)> {
    using type = std::remove_cvref_t<P>;
};
}  // namespace detail

class CallbackTable {
public:
    explicit CallbackTable(std::string window_name) : window_name_(std::move(window_name)) {}

    // (control, event)
    void add(const std::string& name, Callback fn);
    // A plain function (control, event, record), the record taken by reference or by value.
    template <class R, class P>
    void add(const std::string& name, R (*fn)(Control, const Event&, P)) {
        // Wrapped, so that a function returning its record type cannot select this overload again.
        using Rec = std::remove_cvref_t<P>;
        add<Rec>(name, [fn](Control c, const Event& e, Rec& rec) {
            if constexpr (std::is_reference_v<P>)
                fn(c, e, rec);
            else
                fn(c, e, std::move(rec));
        });
    }
    // Any function object (control, event, Rec&), the record's type given: add<Rec>(...).
    template <class Rec, class F>
        requires std::invocable<F&, Control, const Event&, Rec&>
    void add(const std::string& name, F fn) {
        add(name, Callback([fn = std::move(fn)](Control c, const Event& e) mutable {
                Rec rec = guidata<Rec>(c.window());
                std::invoke(fn, c, e, rec);
            }));
    }

    // A lambda (control, event, record): the record's type is read from it.
    template <class F>
        requires requires { typename detail::RecordArg<decltype(&F::operator())>::type; }
    void add(const std::string& name, F fn) {
        add<typename detail::RecordArg<decltype(&F::operator())>::type>(name, std::move(fn));
    }

    bool has(const std::string& name) const { return fns_.count(name) > 0; }
    void remove(const std::string& name) { fns_.erase(name); }

    // Runs a callback behind the exception barrier, with `c`'s window as the callback window.
    // False when the name is not registered (after a console line).
    bool run(const std::string& name, Control c = {}, const Event& e = {}) const;

private:
    std::string window_name_;
    std::map<std::string, Callback> fns_;
};

// The table of the window kind `window_name` (made on first use, lives as long as the
// program).
CallbackTable& callbacks(const std::string& window_name);

// A window's main function called with a callback name: runs that callback of the window kind.
bool dispatch(const std::string& window_name, const std::string& callback_name, Control c = {},
              const Event& e = {});

// Runs `fn` behind the exception barrier; false when it threw (after the console line
// "Error in <what>: <message>").
bool guarded(const std::string& what, const std::function<void()>& fn);

// The window whose callback is running and the control that runs it (the innermost when
// callbacks nest); invalid outside callbacks.
Window callback_window();
Control callback_object();

// The user action being answered: a number that grows with every callback run while no other
// runs (callbacks nested in it belong to the same action); 0 outside callbacks.
long user_action();
// A callback that goes on taking the user's clicks (the image probe) begins a new action with
// each one.
void begin_user_action();

}  // namespace cw
