// What the two region confirmation dialogs share: roi_selectview.h (a rectangle given by its
// upper-left and lower-right corners) and roi_selectcorners.h (four free corners). Both open
// on a chart region of an image, name the window after the chart type, answer with the same
// five captions, move their corners by the step of three radios, take typed coordinates by
// the same rule, zoom with the same toggle and redraw the same kind of preview.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/image_io/image_io.h"
#include "platform/ui/callbacks.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "print_test/display_copy.h"
#include "print_test/patch_layout.h"
#include "print_test/roi.h"
#include "print_test/roi_preview.h"

namespace cw {

// The fields both dialogs' records hold.
struct RoiDialogRecord : WindowRecord {
    RoiPoint ul{1, 1}, lr{1, 1};
    std::shared_ptr<const ImageArray> im_array;  // shared: a record is copied by every callback
    std::string prog;
    double fillf = 0.6;
    std::string file_ini;
    std::array<int, 3> sz_array{0, 0, 0};  // rows, columns, planes
    int hmarg = 15, wmarg = 15;            // zoom margins in rows and columns
    int mv = 1;                            // step of the move buttons
    int zoomin = 1;                        // 1: the region with margins; 0: the whole image
    std::shared_ptr<const DisplayCopy> im_disp;  // the picture the preview shows

    int image_rows() const { return sz_array[0]; }
    int image_cols() const { return sz_array[1]; }
};

// The settings file of a region dialog called without one: lumicor.ini in the program's
// settings folder.
std::string default_region_settings_file();

// The tags of the two answer buttons whose names the dialogs do not share; the others are
// "expressbutton", "multi_roi" and "push_cancel".
struct RoiDialogButtons {
    const char* continue_tag;
    const char* tryagain_tag;
};

// Every button answers its caption; Escape answers "No"; Return ends with the stored "Yes,
// Continue"; the close box answers "Cancel" with the record as it was when the dialog opened.
DialogRules roi_dialog_rules(const RoiDialogButtons& buttons);

// The record's inputs as a dialog's entry takes them: the corners `ul`, `lr`, the image (an
// empty one for none), the chart type, the fill factor (0.6 without one) and the settings file
// (default_region_settings_file() without one).
void set_roi_inputs(RoiDialogRecord& h, RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> im_array,
                    const std::string& prog, std::optional<double> fillf, std::optional<std::string> file_ini);

// The opening both dialogs make: the title (the chart type in capitals, " ROI selection"),
// the image's size and zoom margins, the five answer captions, the zoom toggle pressed
// ("Zoom out", zoomed in), and the starting step: 5 (coarse) when the region's smaller side
// exceeds `coarse_above` pixels, else 1 (fine).
void open_roi_dialog(RoiDialogRecord& h, const RoiDialogButtons& buttons, int coarse_above);

// Which side of `ul`..`lr` a coordinate box sets.
enum class RoiSide { LeftX, RightX, TopY, BottomY };

// A coordinate box's text taken into `corner` (an x for the left and right sides, a y for
// the top and bottom): exactly one number, rounded half away from zero, inside the image and
// at least 8 pixels from the opposite side of `ul`..`lr` (a left x from lr's x, a top y from
// lr's y, and so on). Anything else leaves `corner` as it was.
void take_typed_coordinate(const RoiDialogRecord& h, RoiPoint& corner, RoiSide side, const std::string& text);

// ---- the preview ------------------------------------------------------------------------------

// What a redraw shows of `region`: the window of the image around it (or the whole image) and
// the outline in that window. Reads the zoom toggle into `zoomin` first.
struct RoiPreviewFrame {
    RoiCorners region;
    PixelBlock window;
    OutlineQuad outline;
};
RoiPreviewFrame preview_frame(RoiDialogRecord& h, const RoiCorners& region);

// The largest picture the preview's axes show, [width height] in screen pixels (at least 1).
std::array<int, 2> preview_picture_size(const RoiDialogRecord& h);

// Draws the preview in axes1 from `im_disp`: the picture, the outline, the centre mark (its
// arms the outline's smaller side over `mark_divisor`), the patch squares that `squares` lays
// out, the star chart's cross, the axes fitted; then writes the size text.
void draw_preview(const RoiDialogRecord& h, const RoiPreviewFrame& f, int mark_divisor,
                  const std::function<PatchLayout()>& squares);

// ---- the zoom toggle and the step radios --------------------------------------------------------

// The zoom toggle clicked: pressed zooms in (its caption "Zoom out" names the next click),
// released shows the whole image ("Zoom in").
void toggle_zoom(Control hObject, RoiDialogRecord& h);

// A step radio clicked: it clears `other`, then sets the step from its own state: `on_step`
// with `partner` cleared when it is on, `off_step` with `partner` set when the click turned it
// off.
void step_radio(Control hObject, RoiDialogRecord& h, const char* other, int on_step, int off_step,
                const char* partner);

// The zoom toggle (store, redraw with the dialog's own show_image) and the three step radios
// fine (1), coarse (5) and extra coarse (25) registered for a dialog whose record is `Handles`.
template <class Handles>
void add_zoom_and_step_callbacks(CallbackTable& t) {
    t.add("togglebutton_zoom_Callback", [](Control c, const Event&, Handles& h) {
        toggle_zoom(c, h);
        set_guidata(c, h);
        show_image(c, h);
    });
    struct Radio {
        const char *tag, *other;
        int on_step, off_step;
        const char* partner;
    };
    for (const Radio r : {Radio{"radio_fine_Callback", "radio_xc", 1, 5, "radio_coarse"},
                          Radio{"radio_coarse_Callback", "radio_xc", 5, 1, "radio_fine"},
                          Radio{"radio_xc_Callback", "radio_fine", 25, 5, "radio_coarse"}})
        t.add(r.tag, [r](Control c, const Event&, Handles& h) {
            step_radio(c, h, r.other, r.on_step, r.off_step, r.partner);
            set_guidata(c, h);
        });
}

}  // namespace cw
