#include "image_input/dcraw_params.h"

#include <utility>

#include "platform/core/text.h"
#include "platform/shell/folders.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/dialog.h"
#include "platform/ui/root.h"
#include "settings/placement.h"
#include "settings/shell_open.h"

namespace cw {

namespace {

using Handles = DcrawParamsHandles;

DcrawParamsFn& stand_in() {
    static DcrawParamsFn fn;
    return fn;
}

// Enabled only while a full conversion is chosen: the raw-data modes take none of these.
const char* const kFullConversionGroup[] = {
    "text_WB", "radiobutton_CWB", "radiobutton_AWB", "radiobutton_NWB", "text_CS", "popupmenu_CS",
    "radio_24b", "radio_48b_lin", "radio_48b", "text_qual", "popupmenu_qual", "text_dmoz"};
// Enabled only while the delete box is ticked: the copy is written only then.
const char* const kSavedCopyGroup[] = {"radiobutton_PNG", "radiobutton_JPG", "text_save"};

// Radios are independent buttons in the layout; each callback sets its whole group.
const char* const kWhiteBalance[] = {"radiobutton_CWB", "radiobutton_AWB", "radiobutton_NWB"};
const char* const kDepth[] = {"radio_24b", "radio_48b_lin", "radio_48b"};

// The stored switches may come back from the settings file without their outer blanks.
bool is_switch(const std::string& field, const char* word) { return strtrim(field) == word; }

bool sixteen_bits(const RawConverterSettings& d) {
    return is_switch(d.bdep, "-4") || is_switch(d.bdep, "-6");
}

void set_group_enable(const Handles& h, const auto& tags, bool on) {
    for (const char* tag : tags) h[tag].set_enable(on ? "on" : "off");
}

// Selects `chosen` (one of `tags`, or none) and clears the others.
void select_one(const Handles& h, const auto& tags, const std::string& chosen) {
    for (const char* tag : tags) h[tag].set_value(chosen == tag ? 1 : 0);
}

// JPEG holds 8 bits only: a 16-bit depth clears and disables the JPEG choice. A JPEG copy
// chosen before becomes a PNG copy, the format that holds the 16 bits, so that a copy is
// still kept and the dialog shows the format stored.
void refuse_jpeg(Handles& h) {
    h["radiobutton_JPG"].set_value(0);
    h["radiobutton_JPG"].set_enable("off");
    if (is_switch(h.dcraw.save, "jpg")) {
        h.dcraw.save = "png";
        h["radiobutton_PNG"].set_value(1);
    }
}

// A copy is written only when the converted file is deleted.
bool copy_allowed(const RawConverterSettings& d) { return d.delfile == 1 && d.del != 0; }

// The saved-copy group follows the delete box.
void follow_delete_box(Handles& h) {
    const bool on = copy_allowed(h.dcraw);
    set_group_enable(h, kSavedCopyGroup, on);
    if (on && sixteen_bits(h.dcraw)) refuse_jpeg(h);
}

void follow_processing(Handles& h) {
    h.dcraw.csps = processing_csps(h.dcraw);
    set_group_enable(h, kFullConversionGroup, h.dcraw.rawconv <= 1);
}

// The preview of the command line; the record comes back with its fragments derived.
Handles showopts(Handles h) {
    h.dcraw = dcrawopts(std::move(h.dcraw));
    h["text_options"].set_string(showopts_text(h.dcraw));
    return h;
}

// Every editing callback stores its change, then refreshes the preview.
void store_and_show(const Handles& h) {
    set_guidata(h.window, h);
    showopts(h);
}

}  // namespace

const std::vector<DcrawTextRole>& dcraw_text_roles() {
    // The title and the continue button stand out; the choices that matter most read larger
    // than the finer ones. A text that would not fit at the large size gets a wider control,
    // not a smaller size. check_whitelvl and edit_title go with their neighbours.
    static const std::vector<DcrawTextRole> roles = {
        {"title", +2, {"rawtitle", "pushbutton_cont"}},
        {"main choices", +1, {"text_processing", "text_program"}},
        {"headings", 0,
         {"text_subtitle", "text_dmoz", "text_output", "text_WB", "text_CS", "text_gamma", "text_qual",
          "pushbutton_cancel", "popup_processing", "popup_dcremu"}},
        {"choices", -1,
         {"popupmenu_CS", "popup_gamma", "radiobutton_CWB", "radiobutton_AWB", "radiobutton_NWB", "radio_24b",
          "radio_48b_lin", "radio_48b", "radiobutton_PNG", "radiobutton_JPG", "text_save", "checkbox_del",
          "pushbutton_help", "pushbutton_manpage", "text_options", "edit_title"}},
        {"finer choices", -2,
         {"popupmenu_qual", "checkbox_ppm", "checkbox_verbose", "check_whitelvl", "pushbutton_dcrawhelp",
          "pushbutton_downloads"}},
    };
    return roles;
}

namespace {

void set_font_sizes(const Handles& h) {
    const double dfz = default_text_font_size();
    for (const DcrawTextRole& role : dcraw_text_roles())
        for (const char* tag : role.tags) h[tag].set_font_size(dfz + role.delta);
}

// Every control opens in the state the record holds.
void opening(Handles& h) {
    const RawConverterSettings& d = h.dcraw;
    select_one(h, kWhiteBalance,
               is_switch(d.wb, "-w")   ? "radiobutton_CWB"
               : is_switch(d.wb, "-a") ? "radiobutton_AWB"
               : is_switch(d.wb, "")   ? "radiobutton_NWB"
                                       : "");
    select_one(h, kDepth,
               is_switch(d.bdep, "")     ? "radio_24b"
               : is_switch(d.bdep, "-4") ? "radio_48b_lin"
               : is_switch(d.bdep, "-6") ? "radio_48b"
                                         : "");
    h["checkbox_del"].set_value(d.delfile == 1);
    h["radiobutton_PNG"].set_value(is_switch(d.save, "png"));
    h["radiobutton_JPG"].set_value(is_switch(d.save, "jpg"));
    h["checkbox_ppm"].set_value(d.ppm != 0);
    h["checkbox_verbose"].set_value(d.verbose != 0);
    h["popupmenu_CS"].set_value(d.colorspace + 1);
    h["popup_gamma"].set_value(d.dcgamma);
    h["popupmenu_qual"].set_value(d.qual + 1);
    h["popup_processing"].set_value(d.rawconv);
    h["popup_dcremu"].set_value(d.libraw);
    h["check_whitelvl"].set_value(d.whitelvl != 0);

    if (d.del == 0) h["checkbox_del"].set_enable("off");
    follow_processing(h);
    if (sixteen_bits(h.dcraw)) refuse_jpeg(h);
    follow_delete_box(h);
    set_font_sizes(h);
    h = showopts(std::move(h));
    uiposition(h.window);
}

// ---- callbacks ---------------------------------------------------------------------------

void white_balance(Handles& h, const char* tag, const char* wb) {
    select_one(h, kWhiteBalance, tag);
    h.dcraw.wb = wb;
    store_and_show(h);
}

void depth(Handles& h, const char* tag, const char* bdep) {
    select_one(h, kDepth, tag);
    h.dcraw.bdep = bdep;
    if (sixteen_bits(h.dcraw))
        refuse_jpeg(h);
    else if (copy_allowed(h.dcraw))
        h["radiobutton_JPG"].set_enable("on");
    store_and_show(h);
}

// A copy radio stays selected when clicked again: the format stored is always the one shown.
void copy_format(Handles& h, const char* tag, const char* other, const char* save) {
    h[tag].set_value(1);
    h[other].set_value(0);
    h.dcraw.save = save;
    store_and_show(h);
}

int value_of(Control c) { return static_cast<int>(c.value()); }

void register_callbacks() {
    CallbackTable& t = callbacks(kDcrawParamsWindow);
    using C = Control;
    using E = const Event&;
    t.add("radiobutton_CWB_Callback", [](C, E, Handles& h) { white_balance(h, "radiobutton_CWB", " -w "); });
    t.add("radiobutton_AWB_Callback", [](C, E, Handles& h) { white_balance(h, "radiobutton_AWB", " -a "); });
    t.add("radiobutton_NWB_Callback", [](C, E, Handles& h) { white_balance(h, "radiobutton_NWB", " "); });
    t.add("radio_24b_Callback", [](C, E, Handles& h) { depth(h, "radio_24b", " "); });
    t.add("radio_48b_lin_Callback", [](C, E, Handles& h) { depth(h, "radio_48b_lin", " -4 "); });
    t.add("radio_48b_Callback", [](C, E, Handles& h) { depth(h, "radio_48b", " -6 "); });
    t.add("checkbox_del_Callback", [](C c, E, Handles& h) {
        h.dcraw.delfile = value_of(c);
        follow_delete_box(h);
        store_and_show(h);
    });
    t.add("radiobutton_PNG_Callback",
          [](C, E, Handles& h) { copy_format(h, "radiobutton_PNG", "radiobutton_JPG", "png"); });
    t.add("radiobutton_JPG_Callback",
          [](C, E, Handles& h) { copy_format(h, "radiobutton_JPG", "radiobutton_PNG", "jpg"); });
    t.add("popupmenu_CS_Callback", [](C c, E, Handles& h) {
        h.dcraw.colorspace = value_of(c) - 1;
        if (h.dcraw.rawconv == 1) h.dcraw.csps = processing_csps(h.dcraw);
        store_and_show(h);
    });
    t.add("popup_processing_Callback", [](C c, E, Handles& h) {
        h.dcraw.rawconv = value_of(c);
        follow_processing(h);
        store_and_show(h);
    });
    // The popups and boxes that set one field each.
    const struct {
        const char* callback;
        int RawConverterSettings::*field;
        int offset;
    } plain[] = {
        {"popupmenu_qual_Callback", &RawConverterSettings::qual, -1},
        {"popup_gamma_Callback", &RawConverterSettings::dcgamma, 0},
        {"popup_dcremu_Callback", &RawConverterSettings::libraw, 0},
        {"checkbox_ppm_Callback", &RawConverterSettings::ppm, 0},
        {"checkbox_verbose_Callback", &RawConverterSettings::verbose, 0},
        {"check_whitelvl_Callback", &RawConverterSettings::whitelvl, 0},
    };
    for (const auto& p : plain)
        t.add<Handles>(p.callback, [field = p.field, offset = p.offset](C c, E, Handles& h) {
            h.dcraw.*field = value_of(c) + offset;
            store_and_show(h);
        });
    t.add("edit_title_Callback", [](C c, E, Handles& h) {
        h.dcraw.title = c.string();
        set_guidata(c, h);
    });
    t.add("pushbutton_cancel_Callback", [](C, E, Handles& h) { end_dialog(h, "Cancel"); });

    const DcrawHelpPages pages = dcraw_help_pages();
    for (const auto& [tag, page] : {std::pair{"pushbutton_help", pages.help},
                                    std::pair{"pushbutton_dcrawhelp", pages.dcrawhelp},
                                    std::pair{"pushbutton_manpage", pages.manpage},
                                    std::pair{"pushbutton_downloads", pages.downloads}})
        t.add(std::string(tag) + "_Callback", [page](C, E) { web(page); });
}

// The continue button answers its caption; Cancel is a callback of its own, so that its answer
// is "Cancel" whatever its caption. No keys; the close box drops the edits.
const DialogRules kRules{.initial_answer = "Cancel",
                         .keys = false,
                         .close_answer = "Cancel",
                         .close_restores = true,
                         .ending_buttons = {"pushbutton_cont"}};

}  // namespace

DcrawParamsResult dcraw_params(const RawConverterSettings& dcraw) {
    register_callbacks();
    Handles h;
    h.dcraw = dcraw;
    return run_dialog(kDcrawParamsWindow, kRules, std::move(h), opening, [](const Handles& out) {
        return DcrawParamsResult{out.output, out.dcraw};
    });
}

DcrawParamsResult ask_dcraw_params(const RawConverterSettings& dcraw) {
    return stand_in() ? stand_in()(dcraw) : dcraw_params(dcraw);
}

DcrawParamsFn set_dcraw_params(DcrawParamsFn fn) { return std::exchange(stand_in(), std::move(fn)); }

std::string showopts_text(const RawConverterSettings& dcraw) {
    const RawConverterSettings d = dcrawopts(dcraw);
    return "Command line:   " + d.dcrstr + "  " + d.allopts + "  [filename]";
}

std::string processing_csps(const RawConverterSettings& dcraw) {
    if (dcraw.rawconv <= 1) return " -o " + std::to_string(dcraw.colorspace) + " ";
    if (dcraw.rawconv == 2) return " -D ";
    if (dcraw.rawconv == 3) return " -D -6 ";
    return dcraw.csps;
}

DcrawHelpPages dcraw_help_pages() {
    return {help_page_path("camera_raw.html"), "https://www.dechifro.org/dcraw/",
            "https://manpages.debian.org/dcraw", "https://www.libraw.org/download"};
}

}  // namespace cw
