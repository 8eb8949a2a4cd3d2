// The save-screen dialog: where the picture of the main window goes, its file name, and the
// image editor that may open it afterwards. A normal (not modal) window, waited for all the
// same; its answer is "Yes" or "Cancel".
#pragma once

#include <string>

namespace cw {

struct SaveScreenResult {
    std::string answer;     // DialogAnswer
    std::string newdir;     // the folder, with a trailing "/"
    std::string savefile;   // the file name as typed
    std::string edfile;     // the editor path, trailing blanks removed
    int eddisp = 0;         // open the picture after saving
    int resultsave = 0;     // save into the Results folder beside `inpfile`
};

// `inpfile` is the file whose folder receives the Results subfolder (box 1's profile).
SaveScreenResult save_screen_generic(int resultsave, const std::string& folder,
                                     const std::string& savefile, const std::string& edfile,
                                     const std::string& question, const std::string& inpfile);

// Why a typed file name cannot name the picture ("" when it can): an empty name, or one with
// a folder separator in it.
std::string capture_name_problem(const std::string& name);

// The Results folder beside `file` ("/p/box1.icc" -> "/p/Results/"); "" for a file without a
// folder (a built-in profile).
std::string results_folder_of(const std::string& file);

}  // namespace cw
