// The print test: a photograph or scan of the printed test chart is chosen, read, outlined by
// the user, and its test regions are located and composed into the summary image that the
// main window shows as the left data flow's output.
//
// Settings: section `printest` of the program's settings file, keys `folder` (where the file
// chooser opens; written with the chosen image's folder after every image read) and
// `save_dir` (the results folder, kept for the user: written as the chosen folder followed by
// "Results" when that folder differs from the stored `folder`, else written back unchanged).
// A settings file that cannot be read gives the defaults, one that cannot be written leaves
// the keys as they were; each says so on the console.
#pragma once

#include <string>

#include "platform/core/array.h"

namespace cw {

// The title of a print test that ended without a summary image (19 characters).
inline constexpr const char* kPrintTestCancelled = "/\\/\\ cancelled /\\/\\";

struct PrintTestResult {
    // The analysed image's file name with its extension, without its folder; or
    // kPrintTestCancelled.
    std::string title = kPrintTestCancelled;
    // 256 x 832 x 3 doubles in 0..1, laid out like columns 1 to 832 of the synthetic target;
    // present exactly when `title` is a file name.
    ColorArray outarg2;
    bool cancelled() const { return title == kPrintTestCancelled; }
};

inline constexpr const char* kPrintTestChooserTitle = "Print test image file (JPEG, TIF, BMP, PNG, ...)";

// Runs the print test with the settings file `file_ini` (the main window's). Every way it can
// end returns a result; the user has seen the reason of every failure in a box of its own.
// Nothing is thrown: a failure on the way (an allocation for a large scan, above all) closes
// the windows the print test opened, shows one warning box "Print test failed" that names it
// and gives the cancelled result. A selection abandoned for another window closes its window.
PrintTestResult printestg(const std::string& file_ini);

}  // namespace cw
