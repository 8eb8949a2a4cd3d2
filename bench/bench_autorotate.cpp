// The auto-rotation of the 3-D gamut view in the shown main window, through its toggle's
// callback with the real pauses, for two seconds: each step may cost its pause (50 ms), one
// render (under 30 ms) and 5 ms more, so at least 2000 / 85 steps must run. The counters split
// a step into its render, its pause and the rest; the label says whether the goal was met.
// bench/autorotate.sh runs it on a virtual X server.
#include <benchmark/benchmark.h>

#include <chrono>

#include "colour/icctrancatch.h"
#include "main_window/record_io.h"
#include "main_window/target.h"
#include "main_window/zoom_views.h"
#include "platform/ui/dialogs.h"
#include "plot/bigplot.h"
#include "tests/support/fixtures.h"

namespace {

const std::string kIcc = "/usr/share/color/icc/";
const std::string kSrgb = kIcc + "sRGB.icc", kAdobe = kIcc + "compatibleWithAdobeRGB1998.icc";
constexpr double kPauseMs = 50, kRenderMs = 30, kSlackMs = 5, kRunSeconds = 2;

void BM_AutoRotateGamutView(benchmark::State& state) {
    cw::test::TempDir dir;
    cw::ScriptedDialogs dialogs;
    cw::MainWindowState h;
    h.window = cw::open_window("chromaweave");
    h.file_ini = (dir / "chromaweave.ini").string();
    cw::test::write_file(h.file_ini, "[gamut]\n");
    h = cw::maketarg(cw::Control(), h);
    h.fulltemp(1) = kSrgb;
    h.fulltemp(2) = kAdobe;
    h.outarg2 = cw::icctrancatch(h.ftarg, "-t1 -i " + kSrgb + " -b -o " + kAdobe);
    h.montemp = "*sRGB";
    h.pltin = 1;
    h.pltout = 2;
    h["popupmenu_pltype"].set_value(1);
    h.window.show();
    h = cw::bigplot(h, 1, 2, {1, 1});
    if (h.pltOK != 1) {
        state.SkipWithError("the gamut view was not drawn");
        return;
    }
    cw::store(h);

    const cw::LoopWaits saved = cw::loop_waits();
    cw::Control toggle = h["toggle_autorotate"];
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    int steps = 0;
    double total_ms = 0, render_ms = 0, pause_ms = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // The real pause, its two halves timed: the render of the step, then the wait.
        cw::loop_waits().pause = [&](const cw::Window& w, double s) {
            const auto t0 = Clock::now();
            cw::drawnow();
            const auto t1 = Clock::now();
            const bool open = cw::pause_window(w.widget(), s);
            const auto t2 = Clock::now();
            render_ms += ms(t1 - t0);
            pause_ms += ms(t2 - t1);
            ++steps;
            total_ms = ms(t2 - start);
            if (total_ms >= 1000 * kRunSeconds) toggle.set_value(0);
            return open;
        };
        toggle.set_value(1);
        cw::toggle_autorotate_Callback(toggle, {}, cw::guidata<cw::MainWindowState>(h.window));
    }
    cw::loop_waits() = saved;
    const double n = std::max(steps, 1);
    const double per_step = total_ms / n, render = render_ms / n;
    // what a step costs beyond its pause and its render
    const double rest = per_step - render - pause_ms / n;
    state.counters["steps"] = steps;
    state.counters["ms_per_step"] = per_step;
    state.counters["render_ms"] = render;
    state.counters["pause_ms"] = pause_ms / n;
    state.counters["rest_ms"] = rest;
    const bool met = per_step <= kPauseMs + kRenderMs + kSlackMs && render < kRenderMs;
    state.SetLabel(met ? "goal met" : "GOAL MISSED");
    cw::destroy_all_windows();
}
BENCHMARK(BM_AutoRotateGamutView)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
