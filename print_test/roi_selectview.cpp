/*
 * Puts a rectangle over an image preview and lets the user nudge it, type its edges, accept it or
 * turn it down. Both ways in, the dialog itself and the call by callback name, register the
 * callbacks first. One record is the shared state: `opening` sets up the window from it, and a
 * move or a coordinate box changes a corner in it, stores it and calls `show_image`, which redraws
 * from the record and stores it again. The answer and the final corners are read from that record
 * when the dialog ends.
 */
#include "print_test/roi_selectview.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/create_fcns.h"
#include "platform/ui/dialog.h"
#include "platform/ui/root.h"
#include "print_test/patch_layout.h"
#include "print_test/roi_dialog.h"
#include "print_test/roi_preview.h"
#include "settings/placement.h"

namespace cw {

namespace {

using Handles = RoiSelectviewHandles;

// The dialog's rules and `open_roi_dialog` are both given this pair, so they agree on which
// buttons are meant.
constexpr RoiDialogButtons kButtons{"continuebutton", "pushbutton_tryagain"};

void set_font_sizes(const Handles& h) {
    const double dfz = default_text_font_size();
    const struct {
        double delta;
        std::vector<const char*> tags;
    } sizes[] = {
        {1, {"text1", "text5"}},
        {0,
         {"continuebutton", "expressbutton", "multi_roi", "pushbutton_tryagain", "push_cancel", "text3", "text4",
          "pushbutton_up", "pushbutton_down", "pushbutton_L", "pushbutton_R"}},
        {-1,
         {"pixel_size", "pushbutton_leftL", "pushbutton_leftR", "pushbutton_rightL", "pushbutton_rightR",
          "pushbutton_topup", "pushbutton_topdown", "pushbutton_botup", "pushbutton_botdown", "togglebutton_zoom",
          "text_L", "text_R", "text_T", "text_B"}},
        {-2, {"edit_L", "edit_R", "edit_T", "edit_B", "text_pxtl", "radio_fine", "radio_coarse", "radio_xc"}},
    };
    for (const auto& s : sizes)
        for (const char* tag : s.tags) h[tag].set_font_size(dfz + s.delta);
}

// The answer buttons that a chart type cannot use.
void chart_rules(const Handles& h) {
    const std::string& p = h.prog;
    // Some tests take the whole name and others only its beginning: "SFR-1" loses the further
    // region, "SFR-2" keeps it. "Graywedge" is compared over 4 letters, so any type that begins
    // with "Gray" matches.
    const bool no_more_regions = strncmpi(p, "acuitykit", 9) || strncmpi(p, "Light", 5) ||
                                 strcmpi(p, "Distortion") || strcmpi(p, "Patchgrid") || strcmpi(p, "SFR-1") ||
                                 strcmpi(p, "edgemax") || strncmpi(p, "Graywedge", 4);
    if (no_more_regions) h["multi_roi"].set_enable("off");
    if (strcmpi(p, "edgemax")) h["expressbutton"].set_enable("off");
}

void opening(Handles& h) {
    set_font_sizes(h);
    h["text1"].set_string({"Is the selected", "region OK?"});
    chart_rules(h);
    // SFR charts start coarse sooner.
    const bool sfr = strncmpi(h.prog, "SFR", 3) || strcmpi(h.prog, "edgemax");
    // With a smaller side of 180 pixels, an SFR chart or "edgemax" is past 101 and starts at the
    // 5-pixel step, while the other types are still below 251 and do not.
    open_roi_dialog(h, kButtons, sfr ? 101 : 251);
    set_guidata(h.window, h);
    show_image(h.window.self(), h);
    uiposition(h.window);
}

// ---- moves ---------------------------------------------------------------------------------

// Which coordinates a move button changes and by how many steps each.
struct Move {
    const char* tag;
    // Signs, multiplied by the record's step `mv`. Y grows downwards, so -1 in `ul_y` raises the
    // top edge. The whole-region entries give both corners the same sign.
    int ul_x, ul_y, lr_x, lr_y;
};
constexpr Move kMoves[] = {
    {"pushbutton_leftL", -1, 0, 0, 0},  {"pushbutton_leftR", 1, 0, 0, 0},  {"pushbutton_rightL", 0, 0, -1, 0},
    {"pushbutton_rightR", 0, 0, 1, 0},  {"pushbutton_topup", 0, -1, 0, 0}, {"pushbutton_topdown", 0, 1, 0, 0},
    {"pushbutton_botup", 0, 0, 0, -1},  {"pushbutton_botdown", 0, 0, 0, 1}, {"pushbutton_up", 0, -1, 0, -1},
    {"pushbutton_down", 0, 1, 0, 1},    {"pushbutton_L", -1, 0, -1, 0},    {"pushbutton_R", 1, 0, 1, 0},
};

// Each changed coordinate moves by the step and is kept inside the image on its own.
void move(Control hObject, Handles& h, const Move& m) {
    const int W = h.image_cols(), H = h.image_rows();
    auto shift = [&](int& v, int dir, int n) {
        // With a step of 5 in an image 640 wide, 638 moved right gives 643 and is cut to 640. A
        // whole region from x 3 to 103 moved left becomes 1 to 98, so its width drops from 100 to
        // 97. A zero direction leaves the value alone, even one outside the image. The inner max
        // keeps the upper bound from falling below 1, because `std::clamp` needs its bounds in
        // order.
        if (dir != 0) v = std::clamp(v + dir * h.mv, 1, std::max(n, 1));
    };
    shift(h.ul[0], m.ul_x, W);
    shift(h.ul[1], m.ul_y, H);
    shift(h.lr[0], m.lr_x, W);
    shift(h.lr[1], m.lr_y, H);
    set_guidata(hObject, h);
    show_image(hObject, h);
}

// ---- coordinate boxes ----------------------------------------------------------------------

struct EdgeBox {
    const char* tag;
    // A pointer to member, so the table can name a corner without a record; `edit_box` applies it
    // to the record it receives.
    RoiPoint Handles::*corner;
    RoiSide side;
};
constexpr EdgeBox kBoxes[] = {{"edit_L", &Handles::ul, RoiSide::LeftX},
                              {"edit_R", &Handles::lr, RoiSide::RightX},
                              {"edit_T", &Handles::ul, RoiSide::TopY},
                              {"edit_B", &Handles::lr, RoiSide::BottomY}};

void edit_box(Control hObject, Handles& h, const EdgeBox& box) {
    take_typed_coordinate(h, h.*box.corner, box.side, hObject.string());
    // Accepted or not, the boxes show the record again.
    set_guidata(hObject, h);
    show_image(hObject, h);
}

void register_callbacks() {
    CallbackTable& t = callbacks(kRoiSelectviewWindow);
    for (const Move& m : kMoves)
        t.add(std::string(m.tag) + "_Callback", [m](Control c, const Event&, Handles& h) { move(c, h, m); });
    for (const EdgeBox& box : kBoxes) {
        // `box` refers to an element of a table with static storage, so the captured reference
        // stays valid after this loop.
        t.add(std::string(box.tag) + "_Callback", [&box](Control c, const Event&, Handles& h) { edit_box(c, h, box); });
        t.add(std::string(box.tag) + "_CreateFcn", default_background_CreateFcn);
    }
    add_zoom_and_step_callbacks<Handles>(t);
}

}  // namespace

void show_image(Control hObject, Handles& h) {
    const RoiPreviewFrame f = preview_frame(h, axis_aligned(h.ul, h.lr));
    const auto [width, height] = preview_picture_size(h);
    // The zoomed view gets no tint; the whole-image view marks the block that the outline covers.
    const std::optional<PixelBlock> tint = h.zoomin ? std::nullopt : std::optional(outline_block(f.outline));
    // Each redraw makes a new display copy from `im_array`, which stays unchanged, so tints and
    // scaling do not build up.
    h.im_disp = std::make_shared<const DisplayCopy>(display_copy(*h.im_array, f.window, tint, width, height));
    draw_preview(h, f, 20, [&] { return make_squares(h.prog, f.region, 0, h.fillf, h.file_ini); });
    set_guidata(hObject, h);
    // Written from the record, so typed text that was refused or rounded gives way to the value in
    // force.
    h["edit_L"].set_string(num2str(h.ul[0]));
    h["edit_R"].set_string(num2str(h.lr[0]));
    h["edit_T"].set_string(num2str(h.ul[1]));
    h["edit_B"].set_string(num2str(h.lr[1]));
}

RoiSelectviewResult roi_selectview(RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> im_array,
                                   const std::string& prog, std::optional<double> fillf,
                                   std::optional<std::string> file_ini) {
    register_callbacks();
    Handles rec;
    set_roi_inputs(rec, ul, lr, std::move(im_array), prog, fillf, std::move(file_ini));
    return run_dialog(kRoiSelectviewWindow, roi_dialog_rules(kButtons), rec, opening, [](const Handles& out) {
        return RoiSelectviewResult{out.output, out.ul, out.lr};
    });
}

RoiSelectviewResult roi_selectview(RoiPoint ul, RoiPoint lr, const ImageArray& im_array, const std::string& prog,
                                   std::optional<double> fillf, std::optional<std::string> file_ini) {
    // The dialog holds its image through a shared pointer, so the array is copied into one here. A
    // caller that already shares its image avoids the copy with the other overload.
    return roi_selectview(ul, lr, std::make_shared<const ImageArray>(im_array), prog, fillf, std::move(file_ini));
}

bool roi_selectview(const std::string& callback_name, Control hObject, const Event& event) {
    // Registered here too, so a callback can be run by name before a dialog has been opened.
    register_callbacks();
    return dispatch(kRoiSelectviewWindow, callback_name, hObject, event);
}

}  // namespace cw
