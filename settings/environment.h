// The program's bearings at start-up: the program folder and its picture folder, the numeric
// platform's generation, the build date, and absolute folder names.
#pragma once

#include <optional>
#include <string>

namespace cw {

// Sets the program-wide `compvers` and `rootdir`. Called once, first thing at start-up.
void setroot();
// "3" on this platform (its version text starts with "6"); empty before setroot.
const std::string& compvers();
// The program folder with a trailing "/": the folder of the program's tools, which is the
// executable's own in the build tree (platform/shell/folders.h); empty before setroot.
const std::string& rootdir();

// A folder of the program by type, each word compared on its first characters ignoring case:
// "root" (4) the program folder, "image" (5) the images/ folder of the program's data, "inst"
// (4) the program folder's installation/ folder; every result ends with "/". nullopt for any
// other type ("img", "ro").
std::optional<std::string> lumdir(const std::string& dirtype);

// The program runs as the installed program, not inside a development session.
bool iscompiled();

// The build date "1-Dec-2009"; with a text, that text instead (a way to stamp another date);
// a number is ignored.
std::string compiledate();
std::string compiledate(const std::string& stamp);
std::string compiledate(double ignored);

// The absolute, canonical name of a folder (relative names are taken from the current folder;
// for a file, the folder that holds it), without a trailing "/" except for "/" itself.
// "" when nothing of that name exists.
std::string dosfolder(const std::string& sname);

// The main window's close-request action: ends the wait on the window whose close box was
// clicked. The window is not closed here; its output function does that when the wait ends.
void shutdown_cw();

}  // namespace cw
