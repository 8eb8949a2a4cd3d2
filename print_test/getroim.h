// The chart region selection: the user outlines a test chart in a photograph or scan.
//
// `getroim` shows the whole image in a window of its own ("Entire image"), waits for the user
// to drag a rectangle over the chart or to click outside the image (which takes the whole
// image), and hands the region to the rules of the chart type (chart_types.h): a region
// dialog may confirm or correct it (roi_selectview.h, roi_selectcorners.h, the step-chart
// settings first for "chartbundle_6"), and tests may refuse it. The selection repeats until a
// region passes, or more regions while the dialog answers "Yes, Select another region". A
// dragged region that a test refuses opens the retry dialog (roi_try_again.h); its Cancel, and
// a cancel answer of any region dialog, ends the whole selection, regions accepted before
// included. "No, Try again" (or Escape) in a region dialog, and a region whose edges the
// dialog's buttons moved past each other, are refused with "SELECTION REJECTED:  " and the
// user drags again. The dialogs are reached through a replaceable table (region_dialogs.h).
//
// The user is read through a RegionInput (region_input.h), one gesture per pass. The window
// shows a display copy of the image (display_copy.h), so its axes' data units are the image's
// pixels whatever the copy's size.
//
// The print test's chart type, "printest", passes a region whose height over width lies
// strictly between 1.39 and 1.69. An identifier that no rule knows is answered with the
// console line "Whoops! bad program name: " and the identifier, and its regions are refused.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/array.h"
#include "platform/image_io/image_io.h"
#include "platform/ui/window.h"
#include "print_test/roi.h"
#include "settings/placement.h"

namespace cw {

// Entry 1 of `hfigr` after the call.
inline constexpr int kRoiWindowClosed = -1;  // the selection window was closed at the end
inline constexpr int kRoiCancelled = -2;     // cancelled: retry dialog, closed window
inline constexpr int kRoiElsewhere = 1;      // input in another window; the selection
                                             // window is left open

// The six results.
struct RoiSelection {
    // One entry per region: the image's rows ul_y..lr_y and columns ul_x..lr_x, all planes,
    // as doubles divided by `imdiv`, or an empty array for the chart types that return no
    // crop (their callers work from `coord`). No entry at all when the selection was
    // cancelled or abandoned.
    std::vector<ColorArray> im_crop;
    // One row per region; before any region is chosen, the whole image [1 1 W H 1 H W 1].
    // After a cancel, the last region tried.
    std::vector<RoiCorners> coord;
    // Entry 1: kRoiWindowClosed, kRoiCancelled or kRoiElsewhere; entry 2 always -1 (no second
    // window is opened).
    std::array<int, 2> hfigr{kRoiWindowClosed, kRoiWindowClosed};
    int expressrun = 0;  // 1 when a region dialog answered "Yes, Continue in Express mode"
    double fillf = 0.5;  // as given, or as the corner-adjustment dialog changed it
    double distort = 0;  // likewise
    // The selection window when input in another window abandoned the selection
    // (kRoiElsewhere): left open for the caller to close. Invalid otherwise.
    Window window;
};

// `array` the whole image (uint8 or uint16, one or three planes); `filename` the name shown in
// the window's title; `rmsg` a message put before the first title (empty: none); `progm` the
// chart type; `imdiv` the crop's divisor (255 for 8-bit, 65535 for 16-bit images); `file_ini`
// the settings file read for chart types other than the print test and handed to the region
// dialogs; `fillf` and `distort` the patch layout's fill factor and distortion, handed to the
// corner-adjustment dialog and returned as it left them.
RoiSelection getroim(const ImageArray& array, const std::string& filename, const std::string& rmsg,
                     const std::string& progm, double imdiv, const std::string& file_ini,
                     double fillf = 0.5, double distort = 0);

// ---- the pieces, for the chart-region dialogs and the tests ------------------------------

// The selection window's wanted size [width height] for a W x H image on a screen of the
// given size: the image scaled down to 0.96 of the screen less its frame when it does not fit
// (scale min(0.96 (sw - 8) / W, 0.96 (sh - 79) / H)), at least 600 x 440.
std::array<int, 2> selection_window_size(int width, int height, ScreenSize screen);

// The title's text size: the default text size, 2 points more on screens over 1024 pixels
// high.
double selection_font_size();

// The two title lines before a region is chosen.
std::array<std::string, 2> selection_title(const std::string& display_name, const std::string& rmsg,
                                           const std::string& filename, int width, int height);
// The title after a region passed.
std::string selected_title(const RoiCorners& region, int width, int height);

// The region of a drag from `from` to `to` (data units) in a W x H image: the whole image,
// with `consel` 0, when all four corners of the rectangle lie outside the image; otherwise the
// rectangle rounded to whole pixels and clamped to the image, with `consel` 1.
struct DraggedRegion {
    RoiCorners corners;
    int consel = 0;
};
DraggedRegion dragged_region(std::array<double, 2> from, std::array<double, 2> to, int width, int height);

// The region's pixels as doubles divided by `imdiv` (rows ul_y..lr_y, columns ul_x..lr_x,
// all planes).
ColorArray crop_region(const ImageArray& im, const RoiCorners& region, double imdiv);

// The print test's rule: height over width strictly between 1.39 and 1.69.
bool printest_aspect_ok(const RoiCorners& region);

// A region whose edges were moved past each other: `lr` left of or above `ul`, or a right
// corner left of the left corner of its side, or a bottom corner above the top corner of its
// side.
bool edges_crossed(const RoiCorners& region);

// The message of a print-test region refused for its shape: kBadAspectMessage, the region's
// height over width and the range wanted, ending in two blanks as the title goes on after it
// ("PRINT TEST: BAD ASPECT RATIO:  1.000 (height over width), wanted more than 1.39 and less
// than 1.69.  "). The retry dialog's picture and help page for the print test.
inline constexpr const char* kBadAspectMessage = "PRINT TEST: BAD ASPECT RATIO:  ";
std::string bad_aspect_message(const RoiCorners& region);
inline constexpr const char* kPrintTestExample = "Print_test_example.jpg";
std::string print_test_help_page();

}  // namespace cw
