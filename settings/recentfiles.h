// The last twelve files the user chose (section `recent` of the settings file, keys last_01 to
// last_12, newest first) and the modal chooser that offers them.
#pragma once

#include <string>
#include <vector>

#include "settings/inifile.h"

namespace cw {

// "add" (case-blind) puts `newname` at the front; "get" opens the chooser with `newname` as
// its subtitle, `path_ui` as the filter and `browsetext` as the title of the open-file chooser
// behind Browse, and returns the chosen full path ("" when cancelled), which goes to the front.
// "choose" is "get" that leaves the list as it is: a caller that may still refuse the file
// adds it itself once it has accepted it (recent_add_rows). "add" returns "".
// A settings file that does not exist holds an empty list and is made by the write; when the
// list cannot be written, a self-closing warning says so and the choice is returned all the same.
std::string recentfiles(const std::string& fileini, const std::string& section,
                        const std::string& fnag, const std::string& newname,
                        const std::string& path_ui = "", const std::string& browsetext = "");

// The rows "add" writes: the list of `section` with `newname` put at the front. A caller that
// records a choice writes them together with the choice's other keys, in one write.
std::vector<IniWriteRow> recent_add_rows(const std::string& fileini, const std::string& section,
                                         const std::string& newname);

// Writes `rows`, which hold a recent list, in one write. When that fails, a console line and
// the self-closing warning that the settings cannot be saved; false then.
bool write_with_recent_list(const std::string& fileini, const std::vector<IniWriteRow>& rows);

// What the chooser shows: the twelve slots, their file names, and the second title line.
struct RecentList {
    std::vector<std::string> lastfile;  // twelve full paths, "" for an empty slot
    std::vector<std::string> fileonly;  // twelve file names without folder
    std::string subtitle;
};

struct RecentChoice {
    std::string output;   // the answer: a button's caption, or "Cancel"
    int newnum = 1;       // the chosen slot, 1 to 12
    std::string addname;  // the full path picked with Browse, or ""
};

// The modal recent-files chooser.
RecentChoice readrecent(const RecentList& readin, const std::string& path_ui,
                        const std::string& browsetext);

}  // namespace cw
