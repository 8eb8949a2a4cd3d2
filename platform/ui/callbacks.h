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

#include "platform/ui/callback_table.h"
#include "platform/ui/window.h"

namespace cw {

// The typed add() overloads of CallbackTable.

template <class R, class P>
void CallbackTable::add(const std::string& name, R (*fn)(Control, const Event&, P)) {
    // Wrapped, so that a function returning its record type cannot select this overload again.
    using Rec = std::remove_cvref_t<P>;
    add<Rec>(name, [fn](Control c, const Event& e, Rec& rec) {
        if constexpr (std::is_reference_v<P>)
            fn(c, e, rec);
        else
            fn(c, e, std::move(rec));
    });
}

template <class Rec, class F>
    requires std::invocable<F&, Control, const Event&, Rec&>
void CallbackTable::add(const std::string& name, F fn) {
    add(name, Callback([fn = std::move(fn)](Control c, const Event& e) mutable {
            Rec rec = guidata<Rec>(c.window());
            std::invoke(fn, c, e, rec);
        }));
}

template <class F>
    requires requires { typename detail::RecordArg<decltype(&F::operator())>::type; }
void CallbackTable::add(const std::string& name, F fn) {
    add<typename detail::RecordArg<decltype(&F::operator())>::type>(name, std::move(fn));
}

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
