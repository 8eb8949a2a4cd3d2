#include "print_test/roi_selectview.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/axes_control.h"
#include "platform/shell/folders.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/create_fcns.h"
#include "platform/ui/dialog.h"
#include "platform/ui/root.h"
#include "print_test/patch_layout.h"
#include "print_test/roi_preview.h"
#include "settings/placement.h"

namespace cw {

namespace {

using Handles = RoiSelectviewHandles;

const DialogRules kRules{.initial_answer = "Yes, Continue",
                         .keys = true,
                         .escape_answer = "No",
                         .close_answer = "Cancel",
                         .close_restores = true,
                         .ending_buttons = {"continuebutton", "expressbutton", "multi_roi", "pushbutton_tryagain",
                                            "push_cancel"}};

// The fill factor of a call without one.
constexpr double kDefaultFillf = 0.6;
// A typed edge keeps this many pixels from the opposite one.
constexpr int kMinGap = 8;

int image_rows(const Handles& h) { return h.sz_array[0]; }
int image_cols(const Handles& h) { return h.sz_array[1]; }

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
    const bool no_more_regions = strncmpi(p, "acuitykit", 9) || strncmpi(p, "Light", 5) ||
                                 strcmpi(p, "Distortion") || strcmpi(p, "Patchgrid") || strcmpi(p, "SFR-1") ||
                                 strcmpi(p, "edgemax") || strncmpi(p, "Graywedge", 4);
    if (no_more_regions) h["multi_roi"].set_enable("off");
    if (strcmpi(p, "edgemax")) h["expressbutton"].set_enable("off");
}

// Step 5 (coarse) for a large region, 1 (fine) otherwise; SFR charts count as large sooner.
void starting_step(Handles& h) {
    const int m = std::min(h.lr[0] - h.ul[0] + 1, h.lr[1] - h.ul[1] + 1);
    const bool sfr = strncmpi(h.prog, "SFR", 3) || strcmpi(h.prog, "edgemax");
    const bool coarse = m > 251 || (m > 101 && sfr);
    h.mv = coarse ? 5 : 1;
    h["radio_fine"].set_value(coarse ? 0 : 1);
    h["radio_coarse"].set_value(coarse ? 1 : 0);
}

void opening(Handles& h) {
    set_font_sizes(h);
    h["text1"].set_string({"Is the selected", "region OK?"});
    h["continuebutton"].set_string("Yes, Continue");
    h["expressbutton"].set_string("Yes, Continue in Express mode");
    h["multi_roi"].set_string("Yes, Select another region");
    h["pushbutton_tryagain"].set_string("No, Try again");
    h["push_cancel"].set_string("Cancel");
    h["togglebutton_zoom"].set_value(h["togglebutton_zoom"].max());
    h["togglebutton_zoom"].set_string("Zoom out");
    h.zoomin = 1;
    chart_rules(h);
    h.window.set_title(upper(h.prog) + " ROI selection");
    const ImageArray& im = *h.im_array;
    h.sz_array = {im.rows(), im.cols(), im.chans()};
    h.hmarg = zoom_margin(im.rows());
    h.wmarg = zoom_margin(im.cols());
    starting_step(h);
    set_guidata(h.window, h);
    show_image(h.window.self(), h);
    uiposition(h.window);
}

// ---- moves ---------------------------------------------------------------------------------

// Which coordinates a move button changes and by how many steps each.
struct Move {
    const char* tag;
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
    const int W = image_cols(h), H = image_rows(h);
    auto shift = [&](int& v, int dir, int n) {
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

enum class Edge { Left, Right, Top, Bottom };

void edit_box(Control hObject, Handles& h, Edge edge) {
    const int W = image_cols(h), H = image_rows(h);
    if (const std::optional<int> v = typed_pixel(hObject.string())) {
        const int n = *v;
        switch (edge) {
            case Edge::Left:
                if (n >= 1 && n <= W && n <= h.lr[0] - kMinGap) h.ul[0] = n;
                break;
            case Edge::Right:
                if (n >= 1 && n <= W && n >= h.ul[0] + kMinGap) h.lr[0] = n;
                break;
            case Edge::Top:
                if (n >= 1 && n <= H && n <= h.lr[1] - kMinGap) h.ul[1] = n;
                break;
            case Edge::Bottom:
                if (n >= 1 && n <= H && n >= h.ul[1] + kMinGap) h.lr[1] = n;
                break;
        }
    }
    // Accepted or not, the boxes show the record again.
    set_guidata(hObject, h);
    show_image(hObject, h);
}

// ---- zoom and step radios ------------------------------------------------------------------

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

// A radio clears `other`, then sets the step from its own state: `on_step` with `partner`
// cleared when it is on, `off_step` with `partner` set when the click turned it off.
void step_radio(Control hObject, Handles& h, const char* other, int on_step, int off_step, const char* partner) {
    h[other].set_value(0);
    const bool on = hObject.value() != 0;
    h.mv = on ? on_step : off_step;
    h[partner].set_value(on ? 0 : 1);
    set_guidata(hObject, h);
}

void register_callbacks() {
    CallbackTable& t = callbacks(kRoiSelectviewWindow);
    for (const Move& m : kMoves)
        t.add(std::string(m.tag) + "_Callback", [m](Control c, const Event&, Handles& h) { move(c, h, m); });
    const std::pair<const char*, Edge> boxes[] = {
        {"edit_L", Edge::Left}, {"edit_R", Edge::Right}, {"edit_T", Edge::Top}, {"edit_B", Edge::Bottom}};
    for (const auto& [tag, edge] : boxes) {
        t.add(std::string(tag) + "_Callback", [edge](Control c, const Event&, Handles& h) { edit_box(c, h, edge); });
        t.add(std::string(tag) + "_CreateFcn", default_background_CreateFcn);
    }
    t.add("togglebutton_zoom_Callback", togglebutton_zoom_Callback);
    t.add("radio_fine_Callback",
          [](Control c, const Event&, Handles& h) { step_radio(c, h, "radio_xc", 1, 5, "radio_coarse"); });
    t.add("radio_coarse_Callback",
          [](Control c, const Event&, Handles& h) { step_radio(c, h, "radio_xc", 5, 1, "radio_fine"); });
    t.add("radio_xc_Callback",
          [](Control c, const Event&, Handles& h) { step_radio(c, h, "radio_fine", 25, 5, "radio_coarse"); });
}

}  // namespace

std::string default_region_settings_file() { return user_settings_folder() + "/lumicor.ini"; }

void show_image(Control hObject, Handles& h) {
    const Control toggle = h["togglebutton_zoom"];
    h.zoomin = toggle.value() == toggle.max() ? 1 : 0;
    const int W = image_cols(h), H = image_rows(h);
    const RoiCorners region = axis_aligned(h.ul, h.lr);
    const PixelBlock window = preview_window(region, W, H, h.hmarg, h.wmarg, h.zoomin == 1);
    const OutlineQuad outline = outline_corners(region, window);
    const CentreMark mark = centre_mark(outline, 20);

    const Control axes_control = h["axes1"];
    const Position size = axes_control.position();
    const std::optional<PixelBlock> tint = h.zoomin ? std::nullopt : std::optional(outline_block(outline));
    h.im_disp = std::make_shared<const DisplayCopy>(
        display_copy(*h.im_array, window, tint, std::max(size[2], 1), std::max(size[3], 1)));

    const gfx::Handle ax = axes_of(axes_control);
    if (ax) {
        gfx::make_current(ax);
        gfx::cla(ax);  // an empty picture draws nothing that would clear the last redraw
        show_display_copy(ax, *h.im_disp);
        draw_outline(ax, outline);
        draw_centre_mark(ax, mark);
        const PatchLayout layout = make_squares(h.prog, region, 0, h.fillf, h.file_ini);
        draw_patch_squares(ax, layout.squares, window);
        if (draws_star_cross(h.prog)) draw_star_cross(ax, star_cross(outline));
        fit_preview_axes(ax);
    }
    const std::array<std::string, 2> size_text = region_size_text(region, W, H);
    h["pixel_size"].set_string({size_text[0], size_text[1]});
    set_guidata(hObject, h);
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
    rec.ul = ul;
    rec.lr = lr;
    rec.im_array = im_array ? std::move(im_array) : std::make_shared<const ImageArray>();
    rec.prog = prog;
    rec.fillf = fillf.value_or(kDefaultFillf);
    rec.file_ini = file_ini ? *file_ini : default_region_settings_file();
    return run_dialog(kRoiSelectviewWindow, kRules, rec, opening, [](const Handles& out) {
        return RoiSelectviewResult{out.output, out.ul, out.lr};
    });
}

RoiSelectviewResult roi_selectview(RoiPoint ul, RoiPoint lr, const ImageArray& im_array, const std::string& prog,
                                   std::optional<double> fillf, std::optional<std::string> file_ini) {
    return roi_selectview(ul, lr, std::make_shared<const ImageArray>(im_array), prog, fillf, std::move(file_ini));
}

bool roi_selectview(const std::string& callback_name, Control hObject, const Event& event) {
    register_callbacks();
    return dispatch(kRoiSelectviewWindow, callback_name, hObject, event);
}

}  // namespace cw
