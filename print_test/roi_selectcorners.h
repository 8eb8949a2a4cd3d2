// The corner-adjustment dialog: the user confirms or corrects a chart region whose four
// corners are independent (a chart photographed at an angle), with the fill factor and the
// lens distortion of its patch layout, over a preview of the image with the region outlined
// and the chart's patch squares drawn in.
//
// Its window is layouts/roi_selectcorners.ui (window tag figure1), named after the chart type
// in capitals followed by " ROI selection". Five buttons answer their captions: "Yes,
// Continue", "Yes, Continue in Express mode", "Yes, Select another region", "No, Try again",
// "Cancel". Escape answers "No"; Return ends the dialog with the stored "Yes, Continue"; the
// close box answers "Cancel" with the corners and distortion as they were passed in and the
// fill factor as the chart type clamped it, every other ending with the current values.
//
// By chart type (compared without regard to case):
//  - "chartbundle..." and "acuitykit...": fill factor 0.3..0.75 (slider shown only for
//    "Chartbundle_1" and "Chartbundle_8"); no further region;
//  - the published charts ("ST-52", "QA-61", "QA-62", "ISO-15739", "ST-51", "ITE_Gray...",
//    "Graywedge...", "SQ-...", "CDM_28...", "OECF-20...", "circle..."): fill factor 0.3..0.8
//    with its slider; no further region and no express answer, except that "Graywedge..."
//    charts may answer express;
//  - any other: the fill factor as given, no slider, a further region allowed.
// The distortion slider runs from -1 to 1 in moves of 0.02 and 0.1 for every chart type.
//
// 44 move buttons shift corners by the step of the three radios (1, 5 or 25 pixels; the
// dialog starts at 5 when the smaller side from `ul` to `lr` exceeds 251 pixels): 4 move the
// whole region, 8 one edge (its two corners), 32 one corner in one of 8 directions. Each
// coordinate is kept inside the image on its own, so corners may meet and cross. Eight boxes
// take one coordinate each: exactly one number, rounded half away from zero, refused silently
// outside the image or closer than 8 pixels to the opposite side of `ul`..`lr`; Return in a
// box applies it and leaves the dialog open. Two toggles switch between the region with a
// margin and the whole image, and between the normal and the lightened view
// (lightened_view.h).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_io/image_io.h"
#include "platform/ui/window.h"
#include "print_test/roi.h"
#include "print_test/roi_dialog.h"

namespace cw {

inline constexpr const char* kRoiSelectcornersWindow = "roi_selectcorners";

// The dialog's record, stored on its window: the fields of every region dialog and its own.
struct RoiSelectcornersHandles : RoiDialogRecord {
    RoiPoint ll{1, 1}, ur{1, 1};
    double distort = 0;
    int lighten = 0;                // 1: the lightened view
    std::vector<double> lightmap;   // 256 greys (lightened_view.h)

    RoiCorners corners() const { return {ul, ur, ll, lr}; }
    void set_corners(const RoiCorners& c) {
        ul = c.ul;
        ur = c.ur;
        ll = c.ll;
        lr = c.lr;
    }
};

struct RoiSelectcornersResult {
    std::string roi_action;  // DialogAnswer
    RoiPoint ul{1, 1}, lr{1, 1}, ll{1, 1}, ur{1, 1};
    double fillf = 0.6;
    double distort = 0;
    RoiCorners corners() const { return {ul, ur, ll, lr}; }
};

// Opens the dialog on the region of `im_array` (uint8 or uint16, grey or colour) for chart
// type `prog` and waits for the answer. Without `fillf` 0.6, without `file_ini` the shared
// settings file (roi_dialog.h), without `ll_ur` (lower-left and upper-right corners) the
// rectangle's, without `distort` 0. A window that cannot be opened answers "Cancel" with the
// values as given.
RoiSelectcornersResult roi_selectcorners(RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> im_array,
                                         const std::string& prog, std::optional<double> fillf = std::nullopt,
                                         std::optional<std::string> file_ini = std::nullopt,
                                         std::optional<std::array<RoiPoint, 2>> ll_ur = std::nullopt,
                                         std::optional<double> distort = std::nullopt);

// The dialog's entry called with a callback's name: runs that callback on `hObject`. False
// when there is no such callback.
bool roi_selectcorners(const std::string& callback_name, Control hObject, const Event& event = {});

// Redraws the preview from the record: the window around the four corners (or the whole
// image), normal or lightened, the outline through the corners, the centre mark, the patch
// squares for the corners, fill factor and distortion, the star cross, the size text and the
// eight coordinate boxes. Stores the record (with `zoomin` and `im_disp`) on the window.
void show_image(Control hObject, RoiSelectcornersHandles& handles);

// ---- moves ----------------------------------------------------------------------------------

// One move button: its tag and, for each corner (ul, ur, ll, lr), the direction of its x and
// y (-1, 0 or 1; a move up lowers y).
struct CornerMove {
    std::string tag;
    std::array<RoiPoint, 4> dir{};  // ul, ur, ll, lr
};

// The 44 move buttons: the whole region up, down, left, right; each edge both ways; each
// corner (codes ULC, URC, LLC, LRC) in each direction (LM, RM, UM, DM, ULM, URM, DLM, DRM).
const std::vector<CornerMove>& corner_moves();

// The corners after a move by `mv` pixels in an image of `cols` x `rows`: each coordinate
// that changes is kept within 1..cols (x) or 1..rows (y) on its own.
RoiCorners apply_move(const RoiCorners& c, const CornerMove& m, int mv, int cols, int rows);

}  // namespace cw
