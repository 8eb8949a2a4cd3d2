// Reading an ICC profile's header through the profile-dump tool.
#pragma once

#include <string>
#include <vector>

#include "platform/colour_engine/profile_header.h"

namespace cw {

struct IccContents {
    std::vector<std::string> iccdesc;  // the recognised dump lines, for display
    ProfileHeader iccout;
    // Why the dump tool itself could not run (missing, not executable, killed, out of time),
    // as a sentence naming the tool; empty when it ran, whatever it made of the profile.
    std::string tool_failure;
};

// Runs the dump tool `cmddumpprofile` of the folder `rootdir` (the program folder, with its
// trailing separator; empty: the program's tool folder, platform/shell/folders.h) on the profile `fullname` and
// parses what it prints: each header line is a label padded to 18 characters with the value
// from the 19th character. The command line is printed on the console first.
//
// When the tool fails (exit status not 0, or it cannot be started) the console shows
// "File read error: status = " with the status and the command line, and the result is the
// default: `iccdesc` the single line "File read failure", `iccout` only `size` =
// "0 bytes: read failure". A dump without any header line gives the same result. When the
// tool could not run at all, `tool_failure` says so: the profile itself may be fine.
//
// A complete dump is kept per tool and profile path and given again, without running the
// tool, while neither file has changed on disk (platform/shell/file_stamp.h); the command
// line is printed all the same.
IccContents geticcontents(const std::string& rootdir, const std::string& fullname);

// Whether the dump tool of `rootdir` runs at all (it is started without a profile, which it
// answers with its usage): "" when it does, else the sentence of `tool_failure`.
std::string dump_tool_failure(const std::string& rootdir);

}  // namespace cw
