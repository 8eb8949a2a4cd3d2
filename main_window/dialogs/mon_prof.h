// The monitor-profile dialog: a display profile (file or built-in) and the monitor intent.
#pragma once

#include <string>

namespace cw {

struct MonProfResult {
    std::string answer;  // DialogAnswer
    std::string monprof;
    int mon_intent = 1;
};

// The first argument is ignored (a dialog's first argument is never a callback name).
MonProfResult chromaweave_mon_prof(int ignored, const std::string& monprof,
                                   const std::string& iccfolder, int mon_intent,
                                   const std::string& rootdir);

}  // namespace cw
