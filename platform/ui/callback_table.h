// The callback tables as declarations: the window runs its controls' callbacks through them
// without seeing callbacks.h, whose typed callbacks fetch the window's record. The typed add()
// overloads are defined in callbacks.h.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "platform/ui/control.h"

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
    void add(const std::string& name, R (*fn)(Control, const Event&, P));
    // Any function object (control, event, Rec&), the record's type given: add<Rec>(...).
    template <class Rec, class F>
        requires std::invocable<F&, Control, const Event&, Rec&>
    void add(const std::string& name, F fn);

    // A lambda (control, event, record): the record's type is read from it.
    template <class F>
        requires requires { typename detail::RecordArg<decltype(&F::operator())>::type; }
    void add(const std::string& name, F fn);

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

}  // namespace cw
