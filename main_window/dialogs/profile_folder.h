// The profile-folder dialog: the folder in which the profile choosers open.
#pragma once

#include <string>

namespace cw {

struct ProfileFolderResult {
    std::string answer;     // DialogAnswer
    std::string iccfolder;  // with a trailing "/"
};

// The first argument is ignored (a dialog's first argument is never a callback name).
ProfileFolderResult chromaweave_profile_folder(int ignored, const std::string& iccfolder);

}  // namespace cw
