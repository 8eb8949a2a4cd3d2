// Stand-ins for dialogs whose bodies are not in this tree yet (main_window/CMakeLists.txt
// defines CW_PENDING_* for each missing one), so that everything links. Each only says so on
// the console and answers as if cancelled. They drop out by themselves once the bodies land.
#include <string>

#include "main_window/dialogs/mon_prof.h"
#include "main_window/dialogs/profile_folder.h"
#include "platform/core/log.h"
#include "settings/about.h"
#include "settings/recentfiles.h"

namespace cw {

#ifdef CW_PENDING_RECENTFILES
std::string recentfiles(const std::string&, const std::string&, const std::string& fnag,
                        const std::string&, const std::string&, const std::string&) {
    log_line("The recent-files list is not available (" + fnag + ")");
    return "";
}
#endif

#ifdef CW_PENDING_MON_PROF
MonProfResult chromaweave_mon_prof(int, const std::string& monprof, const std::string&,
                                   int mon_intent, const std::string&) {
    log_line("The monitor-profile dialog is not available");
    return {"Cancel", monprof, mon_intent};
}
#endif

#ifdef CW_PENDING_PROFILE_FOLDER
ProfileFolderResult chromaweave_profile_folder(int, const std::string& iccfolder) {
    log_line("The profile-folder dialog is not available");
    return {"Cancel", iccfolder};
}
#endif

#ifdef CW_PENDING_ABOUT
void about_lumicor(const std::string& name, const std::string&) {
    log_line("The About box of " + name + " is not available");
}
#endif

}  // namespace cw
