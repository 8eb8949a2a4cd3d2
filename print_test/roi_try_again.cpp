/*
 * Shows a message with an optional example picture and returns the user's answer as text.
 * `roi_try_again` registers the help callback, then `run_dialog` calls `opening` to fill the
 * window and hands back the record whose `output` is the answer. The help address travels in that
 * record, since the callback runs later and sees nothing else of the call. A picture that cannot
 * be read is logged and left out, and the dialog goes on without it.
 */
#include "print_test/roi_try_again.h"

#include "platform/core/log.h"
#include "platform/graphics/model/graphics.h"
#include "platform/image_io/image_io.h"
#include "platform/shell/folders.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/dialog.h"
#include "platform/ui/root.h"
#include "settings/placement.h"
#include "settings/shell_open.h"

namespace cw {

namespace {

using Handles = RoiTryAgainHandles;

// The buttons answer their captions; Escape "No"; Return and the close box keep the answer.
const DialogRules kRules{.initial_answer = "Try again",
                         .keys = true,
                         .escape_answer = "No",
                         .ending_buttons = {"pushbutton_tryagain", "pushbutton_cancel"}};

// The example picture, read from the program folder (not the current folder, which need not
// be the program's).
ImageArray example_picture(const std::string& im_example) {
    // An empty array stands for "no picture", both here and after a failed read; `show_picture`
    // tests for it.
    if (im_example.empty()) return {};
    const std::string path = program_folder() + "images/" + im_example;
    ImageReadResult r = read_image_file(path);
    if (!r.ok()) {
        log_line("The example picture " + path + " could not be read");
        return {};
    }
    return r.image;
}

void show_picture(const Handles& h, const ImageArray& picture) {
    const gfx::Handle ax = axes_of(h["axes1"]);
    if (!ax) return;
    gfx::cla(ax);
    if (!picture.empty()) {
        // The picture files are 8-bit colour; anything else is shown through 8 bits of grey or
        // colour all the same.
        Image8 rgb = picture.is16() ? Image8() : picture.u8;
        if (picture.is16()) {
            rgb = Image8(picture.rows(), picture.cols(), picture.chans());
            // The shift keeps the high byte: 65535 becomes 255, 256 becomes 1, and values below
            // 256 become 0. Both arrays have the same rows, columns and planes, so one flat index
            // serves both.
            for (size_t i = 0; i < rgb.size(); ++i) rgb.data[i] = static_cast<uint8_t>(picture.u16.data[i] >> 8);
        }
        // A grey picture is repeated in three equal planes, so it is drawn as colour and does not
        // depend on a colour map.
        if (rgb.chans == 1) rgb = stack_planes<uint8_t>({rgb, rgb, rgb});
        gfx::image(ax, rgb);
        gfx::axis(ax, "image");
    }
    // Done with or without a picture, so an empty area shows no axis lines or ticks.
    gfx::set(ax, "Visible", "off");
}

void opening(Handles& h, const std::string& rmsg, const std::string& im_example,
             const std::string& helpurl) {
    // Must be in the record before `set_guidata` stores it, because the help callback reads it
    // from there.
    h.helpurl = helpurl;
    const ImageArray picture = example_picture(im_example);
    h["text_rmsg"].set_string(rmsg);
    h["text_rmsg"].set_foreground_color({0.7, 0, 0});
    h["text_rmsg"].set_font_weight("bold");
    const double dfz = default_text_font_size();
    for (const char* tag : {"text1", "text2", "pushbutton_cancel", "pushbutton_help"})
        h[tag].set_font_size(dfz);
    h["text_rmsg"].set_font_size(dfz - 1);
    h["pushbutton_tryagain"].set_font_size(dfz + 1);
    h["pushbutton_help"].set_enable(helpurl.empty() ? "off" : "on");
    set_guidata(h.window, h);
    uiposition(h.window);
    show_picture(h, picture);
    h.window.set_title("Unsuitable ROI");
}

void register_callbacks() {
    callbacks(kRoiTryAgainWindow)
        .add("pushbutton_help_Callback", [](Control, const Event&, Handles& h) {
            if (!h.helpurl.empty()) web(h.helpurl);
        });
}

}  // namespace

std::string roi_try_again(int, const std::string& rmsg, const std::string& im_example,
                          const std::string& helpurl) {
    register_callbacks();
    // The lambda captures the arguments by reference, which holds because `run_dialog` returns
    // only after the dialog has ended.
    return run_dialog(kRoiTryAgainWindow, kRules, Handles{},
                      [&](Handles& h) { opening(h, rmsg, im_example, helpurl); },
                      [](const Handles& out) { return out.output; });
}

}  // namespace cw
