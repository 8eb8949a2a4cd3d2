#include "main_window/print_test_launch.h"

#include <array>
#include <cmath>
#include <string>

#include "main_window/intents.h"
#include "main_window/profile_boxes.h"
#include "main_window/record_io.h"
#include "main_window/services.h"
#include "main_window/target.h"
#include "main_window/view_buttons.h"
#include "platform/core/log.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/figure_window.h"

namespace cw {

namespace {

constexpr std::array<const char*, 4> kControls{"edit_printest", "pushbutton_printest", "frame_printest",
                                               "frame_printest2"};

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

// What a cancel puts back when a print test was shown before this one started.
struct ShownPrintTest {
    ColorArray outarg2;
    std::string prtitle;
    std::array<Rgb, 4> colours{};
};

// Steps 3 to 8 of the launch: the settings under which a summary compares with the target.
MainWindowState force_print_test_settings(MainWindowState h, const Event& e) {
    if (h.pltype == 11 || h.pltype == 12) {
        h.pltype = 1;
        h["popupmenu_pltype"].set_value(1);
        h = maketarg(h["popupmenu_pltype"], std::move(h));
        h = initialize_mappings(h["popupmenu_pltype"], e, std::move(h));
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

    h["popupmenu_gamutmap_L"].set_value(5);  // no transform
    if (h.cmyk(2)) {
        // Entry 2 is a profile built into the colour engine.
        h["popupmenu_P2"].set_value(2);
        h.profile(2) = 2;
        h.cmyk(2) = 0;
        h = geticc(h["popupmenu_P2"], 2, std::move(h));
    }
    h = popupmenu_gamutmap_L_Callback(h["popupmenu_gamutmap_L"], e, std::move(h));
    for (int box : {1, 2}) {
        const std::string tag = "popupmenu_P" + std::to_string(box);
        if (h[tag].value() == 1) h[tag].set_value(2);
        h = box == 1 ? popupmenu_P1_Callback(h[tag], e, std::move(h))
                     : popupmenu_P2_Callback(h[tag], e, std::move(h));
    }
    return h;
}

}  // namespace

MainWindowState pushbutton_printest_Callback(Control, const Event& e, MainWindowState h) {
    const gfx::Handle axes_before = current_axes(h);
    const bool was_shown = h.printest.on == 1;
    ShownPrintTest shown{h.outarg2, h.prtitle, {}};
    for (size_t i = 0; i < kControls.size(); ++i) shown.colours[i] = h[kControls[i]].background_color();
    const double saved_intent = h["popupmenu_gamutmap_L"].value();

    h.printest.on = 1;
    h.lastm = 0;
    h.lastn = 0;
    h.actival = {0, 0};
    h = force_print_test_settings(std::move(h), e);
    store(h);

    const PrintTestResult ptout = main_window_dialogs().printestg(h.file_ini);
    if (ptout.title == kPrintTestCancelled) {
        h["popupmenu_gamutmap_L"].set_value(saved_intent);
        if (was_shown) {
            // The print test shown before stays: its summary, title and colours, in its mode.
            h = popupmenu_gamutmap_L_Callback(h["popupmenu_gamutmap_L"], e, std::move(h));
            h.outarg2 = std::move(shown.outarg2);
            h.prtitle = shown.prtitle;
            h["edit_printest"].set_string(h.prtitle);
            for (size_t i = 0; i < kControls.size(); ++i) h[kControls[i]].set_background_color(shown.colours[i]);
        } else {
            h.printest.on = 0;
            for (const char* tag : kControls) h[tag].set_background_color(h.defbg);
            h = popupmenu_gamutmap_L_Callback(h["popupmenu_gamutmap_L"], e, std::move(h));
        }
        store(h);
        return h;
    }

    h.prtitle = ptout.title;
    h.outarg2 = ptout.outarg2;
    store(h);
    h = pushbutton_view_L_Callback(h["pushbutton_view_L"], e, std::move(h));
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
