// The region confirmation dialog: the user confirms or corrects a rectangular chart region
// (sides along the image axes, given by its upper-left and lower-right corners) over a preview
// of the image with the region outlined and the chart's patch squares drawn in.
//
// Its window is layouts/roi_selectview.ui (window tag figure1), named after the chart type in
// capitals followed by " ROI selection". Five buttons answer their captions: "Yes, Continue",
// "Yes, Continue in Express mode", "Yes, Select another region", "No, Try again", "Cancel".
// Escape answers "No"; Return ends the dialog with the stored "Yes, Continue" (no button is a
// default); the close box answers "Cancel" with the corners as they were passed in, the Cancel
// button with the current ones.
//
// Twelve buttons move one edge or the whole region by the step of the three radios (1, 5 or
// 25 pixels; the dialog starts coarse, at 5, when the region's smaller side exceeds 251
// pixels, or 101 for SFR charts). Each moved coordinate is kept inside the image on its own:
// a region pushed against the border shrinks, and edges may meet or cross. The four
// coordinate boxes take exactly one number, rounded half away from zero to a whole pixel, and
// refuse silently a value outside the image or closer than 8 pixels to the opposite edge;
// Return in a box applies it and leaves the dialog open. The zoom toggle switches between the
// region with a margin and the whole image with the region tinted.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/image_io/image_io.h"
#include "platform/ui/window.h"
#include "print_test/roi.h"
#include "print_test/roi_dialog.h"

namespace cw {

inline constexpr const char* kRoiSelectviewWindow = "roi_selectview";

// The dialog's record, stored on its window: the fields of every region dialog.
struct RoiSelectviewHandles : RoiDialogRecord {};

struct RoiSelectviewResult {
    std::string roi_action;  // DialogAnswer
    RoiPoint ul{1, 1}, lr{1, 1};
};

// Opens the dialog on the region `ul`..`lr` of `im_array` (uint8 or uint16, grey or colour)
// for chart type `prog` and waits for the answer. `fillf` (default 0.6) and `file_ini`
// (default: default_region_settings_file()) go to the patch layout. A window that cannot be
// opened answers "Cancel" with the corners as given.
RoiSelectviewResult roi_selectview(RoiPoint ul, RoiPoint lr, std::shared_ptr<const ImageArray> im_array,
                                   const std::string& prog, std::optional<double> fillf = std::nullopt,
                                   std::optional<std::string> file_ini = std::nullopt);
// The same with the image copied once into the dialog.
RoiSelectviewResult roi_selectview(RoiPoint ul, RoiPoint lr, const ImageArray& im_array, const std::string& prog,
                                   std::optional<double> fillf = std::nullopt,
                                   std::optional<std::string> file_ini = std::nullopt);

// The dialog's entry called with a callback's name: runs that callback on `hObject` (the
// window framework's dispatch). False when there is no such callback.
bool roi_selectview(const std::string& callback_name, Control hObject, const Event& event = {});

// Redraws the preview from the record: the window around the region (or the whole image
// with the region tinted), outline, centre mark, patch squares, star cross, size text and the
// four coordinate boxes. Stores the record (with `zoomin` and `im_disp`) on the window.
void show_image(Control hObject, RoiSelectviewHandles& handles);

}  // namespace cw
