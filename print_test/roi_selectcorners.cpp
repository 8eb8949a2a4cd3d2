#include "print_test/roi_selectcorners.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/axes_control.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/create_fcns.h"
#include "platform/ui/dialog.h"
#include "platform/ui/root.h"
#include "print_test/lightened_view.h"
#include "print_test/patch_layout.h"
#include "print_test/roi_preview.h"
#include "print_test/roi_selectview.h"
#include "settings/placement.h"

namespace cw {

namespace {

using Handles = RoiSelectcornersHandles;

const DialogRules kRules{.initial_answer = "Yes, Continue",
                         .keys = true,
                         .escape_answer = "No",
                         .close_answer = "Cancel",
                         .close_restores = true,
                         .ending_buttons = {"push_continue", "expressbutton", "multi_roi", "push_tryagain",
                                            "push_cancel"}};

constexpr double kDefaultFillf = 0.6;
// A typed coordinate keeps this many pixels from the opposite side.
constexpr int kMinGap = 8;

int image_rows(const Handles& h) { return h.sz_array[0]; }
int image_cols(const Handles& h) { return h.sz_array[1]; }

// ---- opening --------------------------------------------------------------------------------

enum class CornerGroup { Modules, Published, Other };

CornerGroup corner_group(const std::string& p) {
    if (strncmpi(p, "chartbundle", 11) || strncmpi(p, "acuitykit", 9)) return CornerGroup::Modules;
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
            h["multi_roi"].set_enable("on");
            slider.set_visible(false);
            text.set_visible(false);
            break;
    }
    if (strncmpi(h.prog, "Graywedge", 9)) h["expressbutton"].set_enable("on");
}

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

// Step 5 (coarse) for a region whose smaller side exceeds 251 pixels, else 1 (fine).
void starting_step(Handles& h) {
    const int m = std::min(h.lr[0] - h.ul[0] + 1, h.lr[1] - h.ul[1] + 1);
    const bool coarse = m > 251;
    h.mv = coarse ? 5 : 1;
    h["radio_fine"].set_value(coarse ? 0 : 1);
    h["radio_coarse"].set_value(coarse ? 1 : 0);
}

void opening(Handles& h) {
    h.window.set_title(upper(h.prog) + " ROI selection");
    const ImageArray& im = *h.im_array;
    h.sz_array = {im.rows(), im.cols(), im.chans()};
    h.hmarg = zoom_margin(im.rows());
    h.wmarg = zoom_margin(im.cols());
    starting_step(h);
    h["text1"].set_string("Is the selected region OK?");
    h["push_continue"].set_string("Yes, Continue");
    h["expressbutton"].set_string("Yes, Continue in Express mode");
    h["multi_roi"].set_string("Yes, Select another region");
    h["push_tryagain"].set_string("No, Try again");
    h["push_cancel"].set_string("Cancel");
    for (const char* tag : {"togglebutton_zoom", "togglebutton_lighten"}) h[tag].set_value(h[tag].max());
    h["togglebutton_zoom"].set_string("Zoom out");
    h.zoomin = 1;
    h["togglebutton_lighten"].set_string("Lighten");
    h.lighten = 0;
    h.lightmap = lightmap();
    h["slider_dist"].set_value(h.distort);
    h["text_dist"].set_string(dist_text(h.distort));
    chart_group_rules(h);
    set_font_sizes(h);
    set_guidata(h.window, h);
    show_image(h.window.self(), h);
    uiposition(h.window);
}

// ---- moves, boxes, sliders --------------------------------------------------------------------

void move(Control hObject, Handles& h, const CornerMove& m) {
    h.set_corners(apply_move(h.corners(), m, h.mv, image_cols(h), image_rows(h)));
    set_guidata(hObject, h);
    show_image(hObject, h);
}

// Which side of `ul`..`lr` a box's coordinate must keep its distance from.
enum class Side { LeftX, RightX, TopY, BottomY };

struct CornerBox {
    const char* tag;
    RoiPoint Handles::*corner;
    Side side;
};
constexpr CornerBox kBoxes[] = {
    {"edit_XTL", &Handles::ul, Side::LeftX},  {"edit_YTL", &Handles::ul, Side::TopY},
    {"edit_XTR", &Handles::ur, Side::RightX}, {"edit_YTR", &Handles::ur, Side::TopY},
    {"edit_XBL", &Handles::ll, Side::LeftX},  {"edit_YBL", &Handles::ll, Side::BottomY},
    {"edit_XBR", &Handles::lr, Side::RightX}, {"edit_YBR", &Handles::lr, Side::BottomY},
};

// A typed coordinate is taken when it lies in the image and keeps 8 pixels from the opposite
// side of `ul`..`lr` (a left x from lr's x, a top y from lr's y, and so on).
bool box_takes(const Handles& h, Side side, int v) {
    switch (side) {
        case Side::LeftX: return v >= 1 && v <= image_cols(h) && v <= h.lr[0] - kMinGap;
        case Side::RightX: return v >= 1 && v <= image_cols(h) && v >= h.ul[0] + kMinGap;
        case Side::TopY: return v >= 1 && v <= image_rows(h) && v <= h.lr[1] - kMinGap;
        case Side::BottomY: return v >= 1 && v <= image_rows(h) && v >= h.ul[1] + kMinGap;
    }
    return false;
}

void edit_box(Control hObject, Handles& h, const CornerBox& box) {
    const std::optional<int> v = typed_pixel(hObject.string());
    if (v && box_takes(h, box.side, *v)) {
        const int axis = box.side == Side::LeftX || box.side == Side::RightX ? 0 : 1;
        (h.*box.corner)[axis] = *v;
    }
    // Taken or not, the redraw writes every box from the record.
    set_guidata(hObject, h);
    show_image(hObject, h);
}

// A slider's value snapped to a multiple of 1 / `per_unit`, written back and shown.
double snapped(Control slider, double per_unit) {
    const double v = round_half_away(per_unit * slider.value()) / per_unit + 0.0;  // no "-0"
    slider.set_value(v);
    return v;
}

void slider_fill_Callback(Control hObject, const Event&, Handles& h) {
    h.fillf = snapped(hObject, 20);
    h["text_fill"].set_string(fill_text(h.fillf));
    set_guidata(hObject, h);
    show_image(hObject, h);
}

void slider_dist_Callback(Control hObject, const Event&, Handles& h) {
    h.distort = snapped(hObject, 50);
    h["text_dist"].set_string(dist_text(h.distort));
    set_guidata(hObject, h);
    show_image(hObject, h);
}

// ---- toggles and step radios ------------------------------------------------------------------

void togglebutton_zoom_Callback(Control hObject, const Event&, Handles& h) {
    const double v = hObject.value();
    if (v == hObject.max()) {
        hObject.set_string("Zoom out");
        h.zoomin = 1;
    } else if (v == hObject.min()) {
        hObject.set_string("Zoom in");
        h.zoomin = 0;
    }
    set_guidata(hObject, h);
    show_image(hObject, h);
}

// The caption names what the next click does: pressed shows the normal view.
void togglebutton_lighten_Callback(Control hObject, const Event&, Handles& h) {
    const double v = hObject.value();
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

void step_radio(Control hObject, Handles& h, const char* other, int on_step, int off_step, const char* partner) {
    h[other].set_value(0);
    const bool on = hObject.value() != 0;
    h.mv = on ? on_step : off_step;
    h[partner].set_value(on ? 0 : 1);
    set_guidata(hObject, h);
}

void register_callbacks() {
    CallbackTable& t = callbacks(kRoiSelectcornersWindow);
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
    t.add("togglebutton_zoom_Callback", togglebutton_zoom_Callback);
    t.add("togglebutton_lighten_Callback", togglebutton_lighten_Callback);
    t.add("radio_fine_Callback",
          [](Control c, const Event&, Handles& h) { step_radio(c, h, "radio_xc", 1, 5, "radio_coarse"); });
    t.add("radio_coarse_Callback",
          [](Control c, const Event&, Handles& h) { step_radio(c, h, "radio_xc", 5, 1, "radio_fine"); });
    t.add("radio_xc_Callback",
          [](Control c, const Event&, Handles& h) { step_radio(c, h, "radio_fine", 25, 5, "radio_coarse"); });
}

}  // namespace

// ---- the move table ---------------------------------------------------------------------------

const std::vector<CornerMove>& corner_moves() {
    static const std::vector<CornerMove> table = [] {
        using P = RoiPoint;
        constexpr P up{0, -1}, down{0, 1}, left{-1, 0}, right{1, 0}, still{0, 0};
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

RoiCorners apply_move(const RoiCorners& c, const CornerMove& m, int mv, int cols, int rows) {
    RoiCorners out = c;
    RoiPoint* points[] = {&out.ul, &out.ur, &out.ll, &out.lr};
    const int limit[] = {std::max(cols, 1), std::max(rows, 1)};
    for (int i = 0; i < 4; ++i)
        for (int axis = 0; axis < 2; ++axis) {
            const int d = m.dir[i][axis];
            int& v = (*points[i])[axis];
            if (d < 0) v = std::max(v - mv, 1);
            if (d > 0) v = std::min(v + mv, limit[axis]);
        }
    return out;
}

// ---- the preview ------------------------------------------------------------------------------

void show_image(Control hObject, Handles& h) {
    const Control toggle = h["togglebutton_zoom"];
    h.zoomin = toggle.value() == toggle.max() ? 1 : 0;
    const int W = image_cols(h), H = image_rows(h);
    const RoiCorners region = h.corners();
    const PixelBlock window = preview_window(region, W, H, h.hmarg, h.wmarg, h.zoomin == 1);
    const OutlineQuad outline = outline_corners(region, window);
    const CentreMark mark = centre_mark(outline, 24);

    const Control axes_control = h["axes1"];
    const Position size = axes_control.position();
    const int max_w = std::max(size[2], 1), max_h = std::max(size[3], 1);
    h.im_disp = std::make_shared<const DisplayCopy>(h.lighten ? lightened_copy(*h.im_array, window, max_w, max_h)
                                                              : display_copy(*h.im_array, window, std::nullopt, max_w, max_h));
    const gfx::Handle ax = axes_of(axes_control);
    if (ax) {
        gfx::make_current(ax);
        gfx::cla(ax);
        show_display_copy(ax, *h.im_disp);
        draw_outline(ax, outline);
        draw_centre_mark(ax, mark);
        const PatchLayout layout = make_squares(h.prog, region, 0, h.fillf, h.file_ini, h.distort, {H, W});
        draw_patch_squares(ax, layout.squares, window);
        if (draws_star_cross(h.prog)) draw_star_cross(ax, star_cross(outline));
        fit_preview_axes(ax);
    }
    const std::array<std::string, 2> size_text = region_size_text(region, W, H);
    h["pixel_size"].set_string({size_text[0], size_text[1]});
    set_guidata(hObject, h);
    const std::pair<const char*, int> boxes[] = {
        {"edit_XTL", h.ul[0]}, {"edit_XBR", h.lr[0]}, {"edit_YTL", h.ul[1]}, {"edit_YBR", h.lr[1]},
        {"edit_XBL", h.ll[0]}, {"edit_XTR", h.ur[0]}, {"edit_YBL", h.ll[1]}, {"edit_YTR", h.ur[1]},
    };
    for (const auto& [tag, v] : boxes) h[tag].set_string(num2str(v));
}

RoiSelectcornersResult roi_selectcorners(RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> im_array,
                                         const std::string& prog, std::optional<double> fillf,
                                         std::optional<std::string> file_ini,
                                         std::optional<std::array<RoiPoint, 2>> ll_ur, std::optional<double> distort) {
    register_callbacks();
    Handles rec;
    rec.ul = ul;
    rec.lr = lr;
    rec.im_array = im_array ? std::move(im_array) : std::make_shared<const ImageArray>();
    rec.prog = prog;
    rec.fillf = fillf.value_or(kDefaultFillf);
    rec.file_ini = file_ini ? *file_ini : default_region_settings_file();
    const RoiCorners rect = axis_aligned(ul, lr);
    rec.ll = ll_ur ? (*ll_ur)[0] : rect.ll;
    rec.ur = ll_ur ? (*ll_ur)[1] : rect.ur;
    rec.distort = distort.value_or(0);
    return run_dialog(kRoiSelectcornersWindow, kRules, rec, opening, [](const Handles& out) {
        return RoiSelectcornersResult{out.output, out.ul, out.lr, out.ll, out.ur, out.fillf, out.distort};
    });
}

bool roi_selectcorners(const std::string& callback_name, Control hObject, const Event& event) {
    register_callbacks();
    return dispatch(kRoiSelectcornersWindow, callback_name, hObject, event);
}

}  // namespace cw
