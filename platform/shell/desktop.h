// Opening files, folders and web addresses with the desktop's default application, behind a
// replaceable opener so tests can see what would have been opened.
#pragma once

#include <functional>
#include <string>

namespace cw {

// Opens a local file or folder path, or an address such as "https://..." or "file:///...".
// Returns false when the desktop could not open it.
bool open_with_default_app(const std::string& path_or_url);

// The address the desktop is given for `path_or_url`: an address as it is; a path as a
// "file://" address made from its bytes, percent-encoded where needed, so that a name that is
// not UTF-8 reaches the application as it is on the disk.
std::string desktop_address(const std::string& path_or_url);

// Installs another opener (tests); an empty function restores the desktop one. Returns the
// previous opener.
using DesktopOpener = std::function<bool(const std::string&)>;
DesktopOpener set_desktop_opener(DesktopOpener opener);

}  // namespace cw
