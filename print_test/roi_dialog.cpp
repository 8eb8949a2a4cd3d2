/*
 * Runs the shared part of the region dialogs on one record. set_roi_inputs must fill the record
 * first, because open_roi_dialog reads the image, corners and program name from it to set the
 * step, margins and buttons. For a redraw, preview_frame turns the region and the zoom toggle into
 * a window and an outline, which draw_preview puts on the axes. The callbacks change a corner, the
 * zoom flag or the step in between; none of them redraws.
 */
#include "print_test/roi_dialog.h"

#include <algorithm>
#include <utility>

#include "platform/core/text.h"
#include "platform/graphics/model/graphics.h"
#include "platform/shell/folders.h"
#include "platform/ui/axes_control.h"

namespace cw {

namespace {

// The fill factor of a call without one.
constexpr double kDefaultFillf = 0.6;
// A typed coordinate keeps this many pixels from the opposite side.
constexpr int kMinGap = 8;

}  // namespace

std::string default_region_settings_file() { return user_settings_folder() + "/lumicor.ini"; }

// The continue and try-again tags vary by dialog, and must be the ones open_roi_dialog gets, since
// it labels those buttons by the same tags.
DialogRules roi_dialog_rules(const RoiDialogButtons& buttons) {
    return DialogRules{.initial_answer = "Yes, Continue",
                       .keys = true,
                       .escape_answer = "No",
                       .close_answer = "Cancel",
                       .close_restores = true,
                       .ending_buttons = {buttons.continue_tag, "expressbutton", "multi_roi", buttons.tryagain_tag,
                                          "push_cancel"}};
}

void set_roi_inputs(RoiDialogRecord& h, RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> im_array,
                    const std::string& prog, std::optional<double> fillf, std::optional<std::string> file_ini) {
    h.ul = ul;
    h.lr = lr;
    // A null image becomes an empty one, so that open_roi_dialog can dereference the pointer
    // unchecked.
    h.im_array = im_array ? std::move(im_array) : std::make_shared<const ImageArray>();
    h.prog = prog;
    h.fillf = fillf.value_or(kDefaultFillf);
    h.file_ini = file_ini ? *file_ini : default_region_settings_file();
}

void open_roi_dialog(RoiDialogRecord& h, const RoiDialogButtons& buttons, int coarse_above) {
    h.window.set_title(upper(h.prog) + " ROI selection");
    const ImageArray& im = *h.im_array;
    h.sz_array = {im.rows(), im.cols(), im.chans()};
    h.hmarg = zoom_margin(im.rows());
    h.wmarg = zoom_margin(im.cols());

    // The shorter side decides the step: with coarse_above at 200, a 900 x 200 region moves by 1
    // pixel and a 900 x 201 region by 5.
    const int m = std::min(h.lr[0] - h.ul[0] + 1, h.lr[1] - h.ul[1] + 1);
    const bool coarse = m > coarse_above;
    h.mv = coarse ? 5 : 1;
    h["radio_fine"].set_value(coarse ? 0 : 1);
    h["radio_coarse"].set_value(coarse ? 1 : 0);

    h[buttons.continue_tag].set_string("Yes, Continue");
    h["expressbutton"].set_string("Yes, Continue in Express mode");
    h["multi_roi"].set_string("Yes, Select another region");
    h[buttons.tryagain_tag].set_string("No, Try again");
    h["push_cancel"].set_string("Cancel");
    // The toggle starts at its maximum, zoomed in, and preview_frame reads the zoom from it; the
    // label names what the next press will do.
    h["togglebutton_zoom"].set_value(h["togglebutton_zoom"].max());
    h["togglebutton_zoom"].set_string("Zoom out");
    h.zoomin = 1;
}

// Text that gives no pixel, or a value out of range, leaves the corner as it was. The limit comes
// from the opposite side held in the record: with lr x at 100, a left x of 92 is taken and 93 is
// not.
void take_typed_coordinate(const RoiDialogRecord& h, RoiPoint& corner, RoiSide side, const std::string& text) {
    const std::optional<int> typed = typed_pixel(text);
    if (!typed) return;
    const int v = *typed;
    bool takes = false;
    switch (side) {
        case RoiSide::LeftX: takes = v >= 1 && v <= h.image_cols() && v <= h.lr[0] - kMinGap; break;
        case RoiSide::RightX: takes = v >= 1 && v <= h.image_cols() && v >= h.ul[0] + kMinGap; break;
        case RoiSide::TopY: takes = v >= 1 && v <= h.image_rows() && v <= h.lr[1] - kMinGap; break;
        case RoiSide::BottomY: takes = v >= 1 && v <= h.image_rows() && v >= h.ul[1] + kMinGap; break;
    }
    if (takes) corner[side == RoiSide::LeftX || side == RoiSide::RightX ? 0 : 1] = v;
}

// ---- the preview ------------------------------------------------------------------------------

RoiPreviewFrame preview_frame(RoiDialogRecord& h, const RoiCorners& region) {
    const Control toggle = h["togglebutton_zoom"];
    // The toggle's value overrides the stored flag, and any value other than the maximum counts as
    // zoomed out.
    h.zoomin = toggle.value() == toggle.max() ? 1 : 0;
    const PixelBlock window = preview_window(region, h.image_cols(), h.image_rows(), h.hmarg, h.wmarg, h.zoomin == 1);
    return {region, window, outline_corners(region, window)};
}

std::array<int, 2> preview_picture_size(const RoiDialogRecord& h) {
    const Position size = h["axes1"].position();
    // Elements 2 and 3 are width and height; a collapsed axes still gives at least 1 x 1.
    return {std::max(size[2], 1), std::max(size[3], 1)};
}

// The display copy must be set before this runs with live axes, as it is dereferenced there. The
// picture is drawn before its overlays, and the squares are computed only when there are axes to
// draw them on. The size text is updated either way.
void draw_preview(const RoiDialogRecord& h, const RoiPreviewFrame& f, int mark_divisor,
                  const std::function<PatchLayout()>& squares) {
    const gfx::Handle ax = axes_of(h["axes1"]);
    if (ax) {
        gfx::make_current(ax);
        gfx::cla(ax);  // an empty picture draws nothing that would clear the last redraw
        show_display_copy(ax, *h.im_disp);
        draw_outline(ax, f.outline);
        draw_centre_mark(ax, centre_mark(f.outline, mark_divisor));
        draw_patch_squares(ax, squares().squares, f.window);
        if (draws_star_cross(h.prog)) draw_star_cross(ax, star_cross(f.outline));
        fit_preview_axes(ax);
    }
    const std::array<std::string, 2> size_text = region_size_text(f.region, h.image_cols(), h.image_rows());
    h["pixel_size"].set_string({size_text[0], size_text[1]});
}

// ---- the zoom toggle and the step radios --------------------------------------------------------

void toggle_zoom(Control hObject, RoiDialogRecord& h) {
    const double v = hObject.value();
    if (v == hObject.max()) {
        hObject.set_string("Zoom out");
        h.zoomin = 1;
    } else if (v == hObject.min()) {
        hObject.set_string("Zoom in");
        h.zoomin = 0;
    }
}

// Switching a radio off selects its partner, so the pair is not left without a choice. The other
// radio is cleared first and the partner set last, which keeps the result right when both names
// mean the same control.
void step_radio(Control hObject, RoiDialogRecord& h, const char* other, int on_step, int off_step,
                const char* partner) {
    h[other].set_value(0);
    const bool on = hObject.value() != 0;
    h.mv = on ? on_step : off_step;
    h[partner].set_value(on ? 0 : 1);
}

}  // namespace cw
