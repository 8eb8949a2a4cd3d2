/*
 * Shows a modal settings dialog whose working state is one record, seeded from the caller and
 * passed to the opening step and the callbacks. The opening step replaces the two stored settings
 * with those from the file and then sets the controls from the record. Later callbacks change the
 * record first, and the result is built from that record, not from the controls. Only the Continue
 * callback saves it, before ending the dialog.
 */
#include "print_test/multi_step_params.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/shell/folders.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/create_fcns.h"
#include "platform/ui/dialog.h"
#include "platform/ui/root.h"
#include "settings/inifile.h"
#include "settings/placement.h"
#include "settings/shell_open.h"

namespace cw {

namespace {

using Handles = MultiStepHandles;

constexpr const char* kSection = "graywedge";
constexpr int kDefaultPatches = 20;
constexpr int kDefaultReference = 1;
// The slider never shows fewer patches than this.
constexpr double kLeastShown = 6;

// Cancel answers its caption, the close box "Cancel" with the values as they stand; Continue
// ends the dialog itself after writing the file.
const DialogRules kRules{.initial_answer = "",
                         .keys = false,
                         .close_answer = "Cancel",
                         .ending_buttons = {"pushbutton_cancel"}};

// A stored value as a whole number; a value that is not a number counts as missing.
int stored_int(const IniValue& v, int fallback) {
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined: 3e9 becomes 1000000000. A fraction is cut off, so 7.9 gives 7.
    const std::optional<double> n = scalar_of(v);
    if (!n || !std::isfinite(*n)) return fallback;
    return static_cast<int>(std::clamp(*n, -1e9, 1e9));
}

// Takes the record by value and replaces just these two fields, so the caller's other fields pass
// through. The caller's own patch count and reference never survive, even when the read fails.
StepChartParams read_settings(const std::string& file_ini, StepChartParams p) {
    try {
        const IniReadResult r = ini_read(file_ini, {{kSection, "", "stepatch", "i", ini_number(kDefaultPatches)},
                                                    {kSection, "", "ref_value", "i", ini_number(kDefaultReference)}});
        // Results are taken by position, so these indices must follow the order of the keys in the
        // request above.
        p.stepatch = stored_int(r.values.at(0), kDefaultPatches);
        p.ref_value = stored_int(r.values.at(1), kDefaultReference);
    } catch (const IniError& e) {
        log_line(std::string("Step chart settings not read, defaults taken: ") + e.what());
        p.stepatch = kDefaultPatches;
        p.ref_value = kDefaultReference;
    }
    return p;
}

void write_settings(const std::string& file_ini, const StepChartParams& p) {
    std::error_code ec;
    // The error code overload keeps a failed folder creation from throwing; the write is tried
    // regardless.
    std::filesystem::create_directories(std::filesystem::path(file_ini).parent_path(), ec);
    try {
        ini_write(file_ini,
                  {{kSection, "", "stepatch", ini_number(p.stepatch)}, {kSection, "", "ref_value", ini_number(p.ref_value)}},
                  "plain");
    } catch (const IniError& e) {
        // A failed write is only logged, so Continue still closes the dialog and returns the
        // chosen values.
        log_line(std::string("Step chart settings not written: ") + e.what());
    }
}

void show_patches(const Handles& h) { h["text_patches"].set_string(num2str(h.sfrin.stepatch) + " Patches"); }

void opening(Handles& h) {
    h.file_ini = chartbundle_file();
    h.sfrin = read_settings(h.file_ini, h.sfrin);
    // A stored entry the selector does not have reads as the first.
    const int entries = static_cast<int>(h["chart_select"].strings().size());
    // The selector counts from 1: with 4 entries, a stored 0 or 5 becomes 1.
    if (h.sfrin.ref_value < 1 || h.sfrin.ref_value > entries) h.sfrin.ref_value = kDefaultReference;
    h["chart_select"].set_value(h.sfrin.ref_value);

    const double dfz = default_text_font_size();
    h["chart_select"].set_font_size(dfz - 2);
    h["pushbutton_cancel"].set_font_size(dfz);
    h["pushbutton_cont"].set_font_size(dfz + 2);
    h["pushbutton_help"].set_font_size(dfz - 2);
    for (const char* tag : {"text_roi", "text_patches"}) {
        h[tag].set_font_size(dfz - 1);
        h[tag].set_visible(true);
    }

    // Only the slider is raised to the minimum, not the record: a stored 3 puts the slider at 6
    // while the text reads "3 Patches", and Continue writes 3 unless the slider is moved.
    h["slider_patches"].set_value(std::max(kLeastShown, double(h.sfrin.stepatch)));
    show_patches(h);
    const char* state = h.sfrin.stepatch != 0 ? "on" : "off";
    h["slider_patches"].set_enable(state);
    h["text_patches"].set_enable(state);
    uiposition(h.window);
}

void chart_select_Callback(Control hObject, const Event&, Handles& h) {
    h.sfrin.ref_value = static_cast<int>(hObject.value());
    set_guidata(hObject, h);
}

void slider_patches_Callback(Control hObject, const Event&, Handles& h) {
    // The rounded count goes back to the slider so that it agrees with the text: 12.5 becomes 13
    // in the record, the slider and the label.
    h.sfrin.stepatch = static_cast<int>(round_half_away(hObject.value()));
    hObject.set_value(h.sfrin.stepatch);
    show_patches(h);
    set_guidata(hObject, h);
}

void pushbutton_cont_Callback(Control hObject, const Event&, Handles& h) {
    write_settings(h.file_ini, h.sfrin);
    end_dialog(h, hObject.string());
}

// Cancel has no entry here because the dialog rules list it as an ending button. Both public entry
// points call this first, so a callback can be dispatched by name before any dialog was opened.
void register_callbacks() {
    CallbackTable& t = callbacks(kMultiStepWindow);
    t.add("chart_select_Callback", chart_select_Callback);
    t.add("slider_patches_Callback", slider_patches_Callback);
    t.add("pushbutton_cont_Callback", pushbutton_cont_Callback);
    t.add("pushbutton_help_Callback", [](Control, const Event&) { web(step_chart_help_page()); });
    t.add("chart_select_CreateFcn", default_background_CreateFcn);
    t.add("slider_patches_CreateFcn", slider_grey_CreateFcn);
}

}  // namespace

std::string chartbundle_file() { return user_settings_folder() + "/chartbundle.ini"; }

std::string step_chart_help_page() { return help_page_path("step_chart.html"); }

MultiStepResult multi_step_params(const StepChartParams& sfrin) {
    register_callbacks();
    Handles rec;
    rec.sfrin = sfrin;
    return run_dialog(kMultiStepWindow, kRules, rec, opening,
                      [](const Handles& out) { return MultiStepResult{out.output, out.sfrin}; });
}

bool multi_step_params(const std::string& callback_name, Control hObject, const Event& event) {
    register_callbacks();
    return dispatch(kMultiStepWindow, callback_name, hObject, event);
}

}  // namespace cw
