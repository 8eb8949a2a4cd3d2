#include "main_window/print_test_launch.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "main_window/intents.h"
#include "main_window/profile_boxes.h"
#include "main_window/record_io.h"
#include "main_window/services.h"
#include "main_window/target.h"
#include "main_window/view_buttons.h"
#include "platform/core/log.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/figure_window.h"
#include "plot/bigplot.h"
#include "state/choices.h"

namespace cw {

namespace {

gfx::Handle current_axes(const MainWindowState& h) {
    const gfx::Handle fig = figure_of(h.window);
    return fig ? gfx::get_handle(fig, "CurrentAxes") : gfx::Handle{};
}

void show_print_test_colours(const MainWindowState& h) {
    h["edit_printest"].set_background_color(kPrintTestEditColour);
    h["pushbutton_printest"].set_background_color(kPrintTestButtonColour);
    h["frame_printest"].set_background_color(kPrintTestFrameColour);
    h["frame_printest2"].set_background_color(kPrintTestFrameColour);
}

// A main-window callback run on the control `tag`: the control is taken before the record is
// moved into the call.
using Callback = MainWindowState (*)(Control, const Event&, MainWindowState);
MainWindowState run_on(Callback fn, const std::string& tag, const Event& e, MainWindowState h) {
    const Control c = h[tag];
    return fn(c, e, std::move(h));
}

// Steps 3 to 8 of the launch: the settings under which a summary compares with the target.
MainWindowState force_print_test_settings(MainWindowState h, const Event& e) {
    if (image_plot(plot_type(h.pltype))) {
        h.pltype = to_int(PlotType::Gamut3dLab);
        Control pltype = h["popupmenu_pltype"];
        pltype.set_value(h.pltype);
        h = maketarg(pltype, std::move(h));
        h = initialize_mappings(pltype, e, std::move(h));
    }
    if (h.satvar < 0.995) {
        h.satvar = 1;
        h = sat_update(std::move(h), e, 1);
    }
    if (std::abs(h.lightvar - 0.5) > 0.005) {
        h.lightvar = 0.5;
        h = sat_update(std::move(h), e, 1);
    }
    h["slider_sat"].set_background_color({0.9, 0.9, 0.9});
    h["text_sat"].set_foreground_color({0, 0, 0});
    h["text_sat"].set_font_weight("normal");

    h["popupmenu_gamutmap_L"].set_value(intent_value(Intent::NoTransform));
    if (h.cmyk(2)) {
        // Entry 2 is a profile built into the colour engine.
        Control box2 = h["popupmenu_P2"];
        box2.set_value(2);
        h.profile(2) = 2;
        h.cmyk(2) = 0;
        h = geticc(box2, 2, std::move(h));
    }
    h = run_on(popupmenu_gamutmap_L_Callback, "popupmenu_gamutmap_L", e, std::move(h));
    for (int box : {1, 2}) {
        const std::string tag = "popupmenu_P" + std::to_string(box);
        if (h[tag].value() == 1) h[tag].set_value(2);
        h = run_on(box == 1 ? popupmenu_P1_Callback : popupmenu_P2_Callback, tag, e, std::move(h));
    }
    return h;
}

// Controls whose Value the launch may change: the plot type, the four boxes (a replay sets
// them all), the left intent and the zone slider.
constexpr std::array<const char*, 7> kValueControls{"popupmenu_pltype", "popupmenu_P1", "popupmenu_P2",
                                                    "popupmenu_P3",     "popupmenu_P4", "popupmenu_gamutmap_L",
                                                    "slider_sat"};

// The input boxes a round trip disables while it borrows them.
constexpr std::array<const char*, 2> kRoundTripBoxes{"popupmenu_P1", "popupmenu_P3"};

// What the plot and the preview show: the objects drawn, and the view the user left the plot
// in (a 3-D drawing turned or zoomed, a 2-D one zoomed), which a redraw reads from the axes.
struct ShownView {
    std::vector<gfx::Handle> plot, preview;
    std::array<double, 2> view{0, 90};
    std::array<double, 4> limits{0, 1, 0, 1};
    double camva = 0;
    std::vector<double> camta;
};

ShownView shown_view(const MainWindowState& h) {
    ShownView v;
    if (const gfx::Handle ax = axes_of(h["axes1"])) {
        v.plot = gfx::children_of(ax);
        v.view = gfx::view(ax);
        v.limits = gfx::axis_limits(ax);
        v.camva = gfx::get_number(ax, "CameraViewAngle");
        v.camta = gfx::get_vector(ax, "CameraTarget");
    }
    if (const gfx::Handle ax = axes_of(h["axes2"])) v.preview = gfx::children_of(ax);
    return v;
}

// Gives the plot's axes the view they had, so that a redraw from the record put back reads
// the same angles, limits and camera as a redraw before the launch would have.
void put_view_back(const MainWindowState& h, const ShownView& v) {
    const gfx::Handle ax = axes_of(h["axes1"]);
    if (!ax) return;
    gfx::view(ax, v.view[0], v.view[1]);
    if (std::isfinite(v.camva) && v.camta.size() == 3)
        gfx::set(ax, {{"CameraViewAngle", v.camva}, {"CameraTarget", v.camta}});
    gfx::axis_limits(ax, v.limits);
}

// The main window as the launch found it: what a print test that ends without a summary puts
// back (the print test shown before, if any, with it).
struct BeforeLaunch {
    MainWindowState record;
    std::array<double, kValueControls.size()> values{};
    std::array<std::string, kRoundTripBoxes.size()> enables;
    std::array<Rgb, kPrintTestControls.size()> colours{};
    std::string satvar_text, edit_text;
    Rgb slider_colour, sat_text_colour;
    std::string sat_text_weight;
    ShownView shown;
};

BeforeLaunch before_launch(const MainWindowState& h) {
    BeforeLaunch b;
    b.record = h;
    for (size_t i = 0; i < kValueControls.size(); ++i) b.values[i] = h[kValueControls[i]].value();
    for (size_t i = 0; i < kRoundTripBoxes.size(); ++i) b.enables[i] = h[kRoundTripBoxes[i]].enable();
    for (size_t i = 0; i < kPrintTestControls.size(); ++i) b.colours[i] = h[kPrintTestControls[i]].background_color();
    b.satvar_text = h["text_satvar"].string();
    b.edit_text = h["edit_printest"].string();
    b.slider_colour = h["slider_sat"].background_color();
    b.sat_text_colour = h["text_sat"].foreground_color();
    b.sat_text_weight = h["text_sat"].font_weight();
    b.shown = shown_view(h);
    return b;
}

// Puts back the record, the controls and the settings keys the launch changed. `now` is the
// record at the end: when the launch drew over the view (its replays redraw under the forced
// settings), the view is drawn again from the record put back, as it was.
MainWindowState put_back(const BeforeLaunch& b, const MainWindowState& now) {
    MainWindowState h = b.record;
    for (size_t i = 0; i < kValueControls.size(); ++i) h[kValueControls[i]].set_value(b.values[i]);
    // A round trip put back borrows its input box again: the box stays closed with it.
    for (size_t i = 0; i < kRoundTripBoxes.size(); ++i) h[kRoundTripBoxes[i]].set_enable(b.enables[i]);
    for (int n = 1; n <= 4; ++n) show_last_file(h, n);
    for (size_t i = 0; i < kPrintTestControls.size(); ++i) h[kPrintTestControls[i]].set_background_color(b.colours[i]);
    h["text_satvar"].set_string(b.satvar_text);
    h["edit_printest"].set_string(b.edit_text);
    h["slider_sat"].set_background_color(b.slider_colour);
    h["text_sat"].set_foreground_color(b.sat_text_colour);
    h["text_sat"].set_font_weight(b.sat_text_weight);
    // The keys the launch's choices wrote, as the record now holds them.
    write_gamut(h, {{"gamutmap_L", ini_number(h["popupmenu_gamutmap_L"].value())},
                    {"profile_1", ini_number(h.profile(1))},
                    {"profile_2", ini_number(h.profile(2))},
                    {"fullname_1", h.fullname(1)},
                    {"fullname_2", h.fullname(2)},
                    {"cmyk", ini_numbers({double(h.cmyk(1)), double(h.cmyk(2)), double(h.cmyk(3)),
                                          double(h.cmyk(4))})}});
    store(h);
    // The record tells of a drawing that succeeded (the launch zeroed lastm and lastn), the
    // axes of one that failed and cleared them.
    const ShownView shown = shown_view(h);
    const bool drawn_over = now.lastm != 0 || now.lastn != 0 || shown.plot != b.shown.plot ||
                            shown.preview != b.shown.preview;
    if (drawn_over) {
        put_view_back(h, b.shown);
        h.lastm = 0;  // a full drawing over what the launch drew
        h.lastn = 0;
        h.imgstate[0] = 0;
        const int in = h.pltin, out = h.pltout;
        h = bigplot(std::move(h), in, out, {1, 1});
        store(h);
    }
    return h;
}

}  // namespace

MainWindowState pushbutton_printest_Callback(Control, const Event& e, MainWindowState h) {
    const gfx::Handle axes_before = current_axes(h);
    const BeforeLaunch before = before_launch(h);

    h.printest.on = 1;
    h.printest.summary = 0;
    h.lastm = 0;
    h.lastn = 0;
    h.actival = {0, 0};
    h = force_print_test_settings(std::move(h), e);
    store(h);

    const PrintTestResult ptout = main_window_dialogs().printestg(h.file_ini);
    if (ptout.title == kPrintTestCancelled) return put_back(before, h);

    h.prtitle = ptout.title;
    h.outarg2 = ptout.outarg2;
    h.printest.summary = 1;
    // The replays drew the view under the forced settings: plot and preview are both drawn
    // again from the summary.
    h.lastm = 0;
    h.lastn = 0;
    store(h);
    h = run_on(pushbutton_view_L_Callback, "pushbutton_view_L", e, std::move(h));
    h["edit_printest"].set_string(h.prtitle);
    show_print_test_colours(h);

    const gfx::Handle axes_after = current_axes(h);
    if (axes_after != axes_before)
        log_line("gca changed at end: " + std::to_string(axes_before.id) + " to " + std::to_string(axes_after.id));
    store(h);
    return h;
}

void edit_printest_Callback(Control, const Event&) {}

}  // namespace cw
