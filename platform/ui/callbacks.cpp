#include "platform/ui/callbacks.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/vector_state.h"

namespace cw {

namespace {

struct Running {
    Window window;
    Control control;
};
std::vector<Running> g_running;  // innermost last
long g_action = 0;                // the last user action begun

// Keeps the running callback's window and control while it runs, also when it throws.
class RunningScope {
public:
    explicit RunningScope(const Control& c) {
        if (g_running.empty()) ++g_action;
        g_running.push_back({c.window(), c});
    }
    ~RunningScope() { g_running.pop_back(); }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

}  // namespace

bool guarded(const std::string& what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log_line("Error in " + what + ": " + e.what());
    } catch (...) {
        log_line("Error in " + what + ": unknown exception");
    }
    return false;
}

void CallbackTable::add(const std::string& name, Callback fn) { fns_[name] = std::move(fn); }

bool CallbackTable::run(const std::string& name, Control c, const Event& e) const {
    auto it = fns_.find(name);
    if (it == fns_.end()) {
        log_line("No callback " + name + " in window " + window_name_);
        return false;
    }
    // A copy: the callback may register callbacks anew while it runs.
    Callback fn = it->second;
    RunningScope scope(c);
    clear_vector_state();  // what ran before (Qt's painting) may have left it dirty

    guarded(name, [&] { fn(c, e); });
    return true;
}

CallbackTable& callbacks(const std::string& window_name) {
    static std::map<std::string, CallbackTable> tables;
    auto it = tables.find(window_name);
    if (it == tables.end()) it = tables.emplace(window_name, CallbackTable(window_name)).first;
    return it->second;
}

bool dispatch(const std::string& window_name, const std::string& callback_name, Control c,
              const Event& e) {
    return callbacks(window_name).run(callback_name, c, e);
}

Window callback_window() { return g_running.empty() ? Window() : g_running.back().window; }

Control callback_object() { return g_running.empty() ? Control() : g_running.back().control; }

long user_action() { return g_running.empty() ? 0 : g_action; }

void begin_user_action() { ++g_action; }

}  // namespace cw
