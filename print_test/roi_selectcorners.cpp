/*
 * Lets the user adjust the four corners of a chart region one by one, and returns the answer
 * together with the corners, fill factor and distortion. roi_selectcorners registers the
 * callbacks, fills the record and runs the dialog, with opening preparing the controls. The move,
 * box, slider and lighten callbacks then share one path: change the record, store it with
 * set_guidata, and call show_image, which rebuilds the preview and rewrites the coordinate boxes.
 * Each callback works on a copy of the record, so a change that is not stored is lost to the next
 * one.
 */
#include "print_test/roi_selectcorners.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/create_fcns.h"
#include "platform/ui/dialog.h"
#include "platform/ui/root.h"
#include "print_test/lightened_view.h"
#include "print_test/patch_layout.h"
#include "print_test/roi_dialog.h"
#include "print_test/roi_preview.h"
#include "settings/placement.h"

namespace cw {

namespace {

using Handles = RoiSelectcornersHandles;

constexpr RoiDialogButtons kButtons{"push_continue", "push_tryagain"};

// ---- opening --------------------------------------------------------------------------------

enum class CornerGroup { Modules, Published, Other };

// Compares without regard to case. A name that matches nothing falls to Other.
CornerGroup corner_group(const std::string& p) {
    if (strncmpi(p, "chartbundle", 11) || strncmpi(p, "acuitykit", 9)) return CornerGroup::Modules;
    // These names must match as a whole, those in the next loop only at their start, so "SQ-"
    // covers every name beginning with it.
    for (const char* e : {"ST-52", "QA-61", "QA-62", "ISO-15739", "ST-51"})
        if (strcmpi(p, e)) return CornerGroup::Published;
    for (const char* b : {"ITE_Gray", "Graywedge", "SQ-", "CDM_28", "OECF-20", "circle"})
        if (strncmpi(p, b, std::string(b).size())) return CornerGroup::Published;
    return CornerGroup::Other;
}

std::string fill_text(double fillf) { return "Fill factor (linear) " + num2str_sig(fillf, 3); }
std::string dist_text(double distort) { return "Distortion " + num2str_sig(distort, 3); }

// The fill-factor slider's range, steps and visibility and the answers each group may give.
void chart_group_rules(Handles& h) {
    const CornerGroup g = corner_group(h.prog);
    Control slider = h["slider_fill"], text = h["text_fill"];
    // Clamps the stored fill factor before the slider takes it, so that record, slider and caption
    // agree: in the range 0.3 to 0.75 a factor of 0.8 becomes 0.75. The clamped value is also what
    // the dialog returns, even where the slider is hidden.
    auto fill_range = [&](double lo, double hi, SliderStep step) {
        slider.set_min(lo);
        slider.set_max(hi);
        slider.set_slider_step(step);
        h.fillf = std::min(std::max(h.fillf, lo), hi);
        slider.set_value(h.fillf);
        text.set_string(fill_text(h.fillf));
    };
    switch (g) {
        case CornerGroup::Modules: {
            h["multi_roi"].set_enable("off");
            const bool shown = strcmpi(h.prog, "Chartbundle_1") || strcmpi(h.prog, "Chartbundle_8");
            slider.set_visible(shown);
            text.set_visible(shown);
            // The steps are fractions of the range: 0.05 / 0.45 of a range of 0.45 is 0.05. The
            // 0.1 of the next group, over a range of 0.5, is 0.05 as well.
            fill_range(0.3, 0.75, {0.05 / 0.45, 0.1 / 0.45});
            break;
        }
        case CornerGroup::Published:
            h["expressbutton"].set_enable("off");
            h["multi_roi"].set_enable("off");
            slider.set_visible(true);
            text.set_visible(true);
            fill_range(0.3, 0.8, {0.1, 0.2});
            break;
        case CornerGroup::Other:
            // The only group that offers multi_roi. Its slider is hidden and the fill factor is
            // left unclamped.
            h["multi_roi"].set_enable("on");
            slider.set_visible(false);
            text.set_visible(false);
            break;
    }
    // Graywedge belongs to the Published group, whose branch has just disabled this button, so
    // this line has to follow the switch.
    if (strncmpi(h.prog, "Graywedge", 9)) h["expressbutton"].set_enable("on");
}

// The 16 tags of the straight single-corner moves, built once. The diagonal tags that corner_moves
// also makes are not in this list, so set_font_sizes does not touch them.
const std::vector<std::string>& straight_corner_buttons() {
    static const std::vector<std::string> tags = [] {
        std::vector<std::string> t;
        for (const char* corner : {"ULC", "URC", "LLC", "LRC"})
            for (const char* dir : {"UM", "DM", "LM", "RM"}) t.push_back(std::string("pushbutton_") + corner + "_" + dir);
        return t;
    }();
    return tags;
}

void set_font_sizes(const Handles& h) {
    // Sizes are offsets from the platform's default, which keeps their ranking on every display: a
    // default of 10 gives 11 for the headings and 8 for the boxes.
    const double dfz = default_text_font_size();
    const struct {
        double delta;
        std::vector<std::string> tags;
    } sizes[] = {
        {1, {"text1", "text5"}},
        {0,
         {"push_continue", "expressbutton", "multi_roi", "push_tryagain", "push_cancel", "text3", "text4",
          "pushbutton_up", "pushbutton_down", "pushbutton_L", "pushbutton_R"}},
        {-1,
         {"pixel_size", "pushbutton_leftL", "pushbutton_leftR", "pushbutton_rightL", "pushbutton_rightR",
          "pushbutton_botup", "pushbutton_botdown", "pushbutton_topup", "pushbutton_topdown", "togglebutton_zoom",
          "togglebutton_lighten", "text_XTL", "text_XBR", "text_YTL", "text_YBR", "text_XTR", "text_XBL", "text_YTR",
          "text_YBL", "text_fill", "text_dist"}},
        {-2,
         {"edit_XTL", "edit_XBR", "edit_YTL", "edit_YBR", "edit_XTR", "edit_XBL", "edit_YTR", "edit_YBL", "text_pxtl",
          "radio_fine", "radio_coarse", "radio_xc"}},
    };
    for (const auto& s : sizes)
        for (const std::string& tag : s.tags) h[tag].set_font_size(dfz + s.delta);
    for (const std::string& tag : straight_corner_buttons()) h[tag].set_font_size(dfz - 2);
}

void opening(Handles& h) {
    open_roi_dialog(h, kButtons, 251);
    h["text1"].set_string("Is the selected region OK?");
    // The pressed state stands for the normal view in togglebutton_lighten_Callback, so the value,
    // the caption and lighten = 0 have to agree from the start.
    h["togglebutton_lighten"].set_value(h["togglebutton_lighten"].max());
    h["togglebutton_lighten"].set_string("Lighten");
    h.lighten = 0;
    h.lightmap = lightmap();
    h["slider_dist"].set_value(h.distort);
    h["text_dist"].set_string(dist_text(h.distort));
    // Has to run before the record is stored and drawn, because it may clamp the fill factor that
    // the patch squares are laid out with.
    chart_group_rules(h);
    set_font_sizes(h);
    set_guidata(h.window, h);
    show_image(h.window.self(), h);
    uiposition(h.window);
}

// ---- moves, boxes, sliders --------------------------------------------------------------------

void move(Control hObject, Handles& h, const CornerMove& m) {
    // Corners go through apply_move as a set and come back as a set, so one button can shift one,
    // two or all four of them by the current step h.mv.
    h.set_corners(apply_move(h.corners(), m, h.mv, h.image_cols(), h.image_rows()));
    set_guidata(hObject, h);
    show_image(hObject, h);
}

struct CornerBox {
    const char* tag;
    // A pointer to member instead of an address, since each callback receives its own copy of the
    // record.
    RoiPoint Handles::*corner;
    RoiSide side;
};
// The side also decides which corner the typed value must keep clear of: edit_XTR sets the x of ur
// but is measured against the x of ul.
constexpr CornerBox kBoxes[] = {
    {"edit_XTL", &Handles::ul, RoiSide::LeftX},  {"edit_YTL", &Handles::ul, RoiSide::TopY},
    {"edit_XTR", &Handles::ur, RoiSide::RightX}, {"edit_YTR", &Handles::ur, RoiSide::TopY},
    {"edit_XBL", &Handles::ll, RoiSide::LeftX},  {"edit_YBL", &Handles::ll, RoiSide::BottomY},
    {"edit_XBR", &Handles::lr, RoiSide::RightX}, {"edit_YBR", &Handles::lr, RoiSide::BottomY},
};

void edit_box(Control hObject, Handles& h, const CornerBox& box) {
    take_typed_coordinate(h, h.*box.corner, box.side, hObject.string());
    // Taken or not, the redraw writes every box from the record.
    set_guidata(hObject, h);
    show_image(hObject, h);
}

// A slider's value snapped to a multiple of 1 / `per_unit`, written back and shown.
double snapped(Control slider, double per_unit) {
    // With per_unit 20, 0.47 becomes 9 / 20 = 0.45. With 50, -0.004 rounds to negative zero, which
    // adding 0.0 turns into plain zero.
    const double v = round_half_away(per_unit * slider.value()) / per_unit + 0.0;  // no "-0"
    slider.set_value(v);
    return v;
}

void slider_fill_Callback(Control hObject, const Event&, Handles& h) {
    // Snaps to multiples of 0.05. The range ends 0.3, 0.75 and 0.8 are such multiples, so snapping
    // does not push the value out of the slider's range.
    h.fillf = snapped(hObject, 20);
    h["text_fill"].set_string(fill_text(h.fillf));
    set_guidata(hObject, h);
    show_image(hObject, h);
}

void slider_dist_Callback(Control hObject, const Event&, Handles& h) {
    // Snaps to multiples of 0.02.
    h.distort = snapped(hObject, 50);
    h["text_dist"].set_string(dist_text(h.distort));
    set_guidata(hObject, h);
    show_image(hObject, h);
}

// ---- the lighten toggle ----------------------------------------------------------------------

// The caption names what the next click does: pressed shows the normal view.
void togglebutton_lighten_Callback(Control hObject, const Event&, Handles& h) {
    const double v = hObject.value();
    // A value at neither end leaves caption and view as they are, though the record is still
    // stored and redrawn.
    if (v == hObject.max()) {
        hObject.set_string("Lighten");
        h.lighten = 0;
    } else if (v == hObject.min()) {
        hObject.set_string("Normal");
        h.lighten = 1;
    }
    set_guidata(hObject, h);
    show_image(hObject, h);
}

void register_callbacks() {
    CallbackTable& t = callbacks(kRoiSelectcornersWindow);
    // The callbacks keep references to the table entries. That holds because corner_moves returns
    // a static table and kBoxes is a namespace constant; a table returned by value would leave
    // them dangling.
    for (const CornerMove& m : corner_moves())
        t.add(m.tag + "_Callback", [&m](Control c, const Event&, Handles& h) { move(c, h, m); });
    for (const CornerBox& box : kBoxes) {
        t.add(std::string(box.tag) + "_Callback", [&box](Control c, const Event&, Handles& h) { edit_box(c, h, box); });
        t.add(std::string(box.tag) + "_CreateFcn", default_background_CreateFcn);
    }
    t.add("slider_fill_Callback", slider_fill_Callback);
    t.add("slider_dist_Callback", slider_dist_Callback);
    t.add("slider_fill_CreateFcn", slider_grey_CreateFcn);
    t.add("slider_dist_CreateFcn", slider_grey_CreateFcn);
    t.add("togglebutton_lighten_Callback", togglebutton_lighten_Callback);
    // Passing this dialog's record type makes the shared zoom callback redraw with the show_image
    // defined below.
    add_zoom_and_step_callbacks<Handles>(t);
}

}  // namespace

// ---- the move table ---------------------------------------------------------------------------

const std::vector<CornerMove>& corner_moves() {
    static const std::vector<CornerMove> table = [] {
        using P = RoiPoint;
        // y grows downwards, so up is -1. These are directions only; the distance comes from the
        // step given to apply_move.
        constexpr P up{0, -1}, down{0, 1}, left{-1, 0}, right{1, 0}, still{0, 0};
        // The four directions of an entry stand in the order ul, ur, ll, lr. The points array in
        // apply_move and the indices of the corner codes below rely on the same order, so the
        // three must change together.
        std::vector<CornerMove> t = {
            // the whole region: ul, ur, ll, lr
            {"pushbutton_up", {up, up, up, up}},
            {"pushbutton_down", {down, down, down, down}},
            {"pushbutton_L", {left, left, left, left}},
            {"pushbutton_R", {right, right, right, right}},
            // one edge: its two corners
            {"pushbutton_topup", {up, up, still, still}},
            {"pushbutton_topdown", {down, down, still, still}},
            {"pushbutton_botup", {still, still, up, up}},
            {"pushbutton_botdown", {still, still, down, down}},
            {"pushbutton_leftL", {left, still, left, still}},
            {"pushbutton_leftR", {right, still, right, still}},
            {"pushbutton_rightL", {still, left, still, left}},
            {"pushbutton_rightR", {still, right, still, right}},
        };
        // one corner: corner code x direction code
        const std::pair<const char*, int> corners[] = {{"ULC", 0}, {"URC", 1}, {"LLC", 2}, {"LRC", 3}};
        const std::pair<const char*, P> directions[] = {{"LM", {-1, 0}},  {"RM", {1, 0}},   {"UM", {0, -1}},
                                                        {"DM", {0, 1}},   {"ULM", {-1, -1}}, {"URM", {1, -1}},
                                                        {"DLM", {-1, 1}}, {"DRM", {1, 1}}};
        // Adds 4 x 8 = 32 entries to the 12 above. "pushbutton_ULC_DRM", for example, moves only
        // ul, one step right and one down.
        for (const auto& [corner, index] : corners)
            for (const auto& [code, dir] : directions) {
                CornerMove m{std::string("pushbutton_") + corner + "_" + code, {still, still, still, still}};
                m.dir[index] = dir;
                t.push_back(m);
            }
        return t;
    }();
    return table;
}

// Each coordinate is moved and limited on its own: a move left by 25 takes x = 10 to 1 and x = 100
// to 75. Edges may pass each other here; preview_window and centre_mark allow for that.
RoiCorners apply_move(const RoiCorners& c, const CornerMove& m, int mv, int cols, int rows) {
    RoiCorners out = c;
    RoiPoint* points[] = {&out.ul, &out.ur, &out.ll, &out.lr};
    // Indexed by axis, so columns limit x and rows limit y. At least 1, so that an empty image
    // still yields coordinate 1.
    const int limit[] = {std::max(cols, 1), std::max(rows, 1)};
    for (int i = 0; i < 4; ++i)
        for (int axis = 0; axis < 2; ++axis) {
            const int d = m.dir[i][axis];
            int& v = (*points[i])[axis];
            // Only the sign of d counts. A zero direction leaves the coordinate untouched and does
            // not clamp it either.
            if (d < 0) v = std::max(v - mv, 1);
            if (d > 0) v = std::min(v + mv, limit[axis]);
        }
    return out;
}

// ---- the preview ------------------------------------------------------------------------------

void show_image(Control hObject, Handles& h) {
    // Also updates h.zoomin from the toggle, so it must come before anything that depends on the
    // zoom, and h has to be stored afterwards.
    const RoiPreviewFrame f = preview_frame(h, h.corners());
    const auto [width, height] = preview_picture_size(h);
    // A new copy is made for each redraw, cut to the window and sized for the axes. im_array is
    // dereferenced unchecked, relying on set_roi_inputs to store an empty image when none is
    // given.
    h.im_disp = std::make_shared<const DisplayCopy>(
        h.lighten ? lightened_copy(*h.im_array, f.window, width, height)
                  : display_copy(*h.im_array, f.window, std::nullopt, width, height));
    // The divisor 24 gives a centre mark with arms of 10 points for an outline whose smaller side
    // is 240.
    draw_preview(h, f, 24, [&] {
        // Fill factor and distortion enter the preview here, which is why both sliders redraw. The
        // image size goes in as rows, columns, the reverse of apply_move.
        return make_squares(h.prog, f.region, 0, h.fillf, h.file_ini, h.distort, {h.image_rows(), h.image_cols()});
    });
    // Stores the new picture and the zoom state; callers stored the record before these were set.
    set_guidata(hObject, h);
    const std::pair<const char*, int> boxes[] = {
        {"edit_XTL", h.ul[0]}, {"edit_XBR", h.lr[0]}, {"edit_YTL", h.ul[1]}, {"edit_YBR", h.lr[1]},
        {"edit_XBL", h.ll[0]}, {"edit_XTR", h.ur[0]}, {"edit_YBL", h.ll[1]}, {"edit_YTR", h.ur[1]},
    };
    // Rewriting every box replaces rejected text with the coordinate still in force.
    for (const auto& [tag, v] : boxes) h[tag].set_string(num2str(v));
}

RoiSelectcornersResult roi_selectcorners(RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> im_array,
                                         const std::string& prog, std::optional<double> fillf,
                                         std::optional<std::string> file_ini,
                                         std::optional<std::array<RoiPoint, 2>> ll_ur, std::optional<double> distort) {
    register_callbacks();
    Handles rec;
    set_roi_inputs(rec, ul, lr, std::move(im_array), prog, fillf, std::move(file_ini));
    // Supplies the two corners the caller may omit, so the region then starts as an upright
    // rectangle. A given pair holds ll first, then ur.
    const RoiCorners rect = axis_aligned(ul, lr);
    rec.ll = ll_ur ? (*ll_ur)[0] : rect.ll;
    rec.ur = ll_ur ? (*ll_ur)[1] : rect.ur;
    rec.distort = distort.value_or(0);
    return run_dialog(kRoiSelectcornersWindow, roi_dialog_rules(kButtons), rec, opening, [](const Handles& out) {
        return RoiSelectcornersResult{out.output, out.ul, out.lr, out.ll, out.ur, out.fillf, out.distort};
    });
}

bool roi_selectcorners(const std::string& callback_name, Control hObject, const Event& event) {
    // Registering here as well means a callback can be dispatched by name even if the dialog was
    // not started through the other overload.
    register_callbacks();
    return dispatch(kRoiSelectcornersWindow, callback_name, hObject, event);
}

}  // namespace cw
