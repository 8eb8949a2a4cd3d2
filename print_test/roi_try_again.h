// The retry dialog "Unsuitable ROI": after a dragged chart region failed the test of its chart
// type, it shows why, an example picture of a suitable region and a help button, and asks
// whether to try again.
//
// Its window is layouts/roi_try_again.ui (window tag figure1): the example picture in `axes1`,
// the message in `text_rmsg`, fixed texts `text1` and `text2`, and the buttons
// `pushbutton_tryagain` ("Try again"), `pushbutton_cancel` ("Cancel") and `pushbutton_help`.
// The answer is "Try again" when the dialog opens; each of the two buttons answers its
// caption, Escape answers "No", and Return and the close box keep "Try again". The help button
// opens the help page and leaves the dialog open. Only "Cancel" (compared ignoring case) means
// cancel to the caller.
#pragma once

#include <string>

#include "platform/ui/window.h"

namespace cw {

inline constexpr const char* kRoiTryAgainWindow = "roi_try_again";

// The record stored on the dialog's window while it is open.
struct RoiTryAgainHandles : WindowRecord {
    std::string helpurl;
};

// Opens the dialog and waits for its answer. `rmsg` is shown as it is (trailing blanks kept);
// `im_example` names a picture in the program folder's images/ (a missing one leaves the
// picture area empty; an empty name shows none); `helpurl` is the page of the help button
// (empty: the button is disabled). The first argument is not used. A window that cannot be
// opened answers "Cancel".
std::string roi_try_again(int unused, const std::string& rmsg, const std::string& im_example,
                          const std::string& helpurl);

}  // namespace cw
