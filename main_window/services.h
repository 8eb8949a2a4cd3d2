// The dialogs of other subsystems that the main window's callbacks open, and the print test,
// reached through one table so that tests can answer for them. Each entry starts as the real
// one.
#pragma once

#include <functional>
#include <string>

#include "main_window/dialogs/mon_prof.h"
#include "main_window/dialogs/profile_folder.h"
#include "print_test/printestg.h"

namespace cw {

struct MainWindowDialogs {
    std::function<std::string(const std::string& fileini, const std::string& section,
                              const std::string& fnag, const std::string& newname,
                              const std::string& path_ui, const std::string& browsetext)>
        recentfiles;
    std::function<MonProfResult(int, const std::string& monprof, const std::string& iccfolder,
                                int mon_intent, const std::string& rootdir)>
        mon_prof;
    std::function<ProfileFolderResult(int, const std::string& iccfolder)> profile_folder;
    std::function<void(const std::string& name, const std::string& replacement)> about;
    // The whole print test, from the file chooser to the summary image.
    std::function<PrintTestResult(const std::string& file_ini)> printestg;
};

// The table in use.
MainWindowDialogs& main_window_dialogs();
// The real dialogs (what a test puts back).
MainWindowDialogs real_main_window_dialogs();

}  // namespace cw
