#include "plot/bigplot.h"

#include <string>

#include "platform/core/log.h"

namespace cw {

namespace {
BigplotFn& double_slot() {
    static BigplotFn fn;
    return fn;
}
}  // namespace

BigplotFn set_bigplot_double(BigplotFn fn) {
    BigplotFn previous = std::move(double_slot());
    double_slot() = std::move(fn);
    return previous;
}

MainWindowState bigplot(MainWindowState state, int mplt, int nplt, std::array<int, 2> pltflag) {
    if (double_slot()) return double_slot()(std::move(state), mplt, nplt, pltflag);
    // Nothing is drawn yet: the request is only noted.
    log_line("bigplot " + std::to_string(mplt) + " " + std::to_string(nplt) + " [" +
             std::to_string(pltflag[0]) + " " + std::to_string(pltflag[1]) + "]");
    if (state.window) set_guidata(state.window, state);
    return state;
}

}  // namespace cw
