// What a profile must be to serve in a profile box or as the monitor profile. The choosers
// apply these rules to a new choice and the start-up to every stored one, so the program never
// draws with a profile it would refuse. Each rule gives the lines of its refusal, or no lines
// when the profile is taken.
#pragma once

#include <string>
#include <vector>

#include "platform/colour_engine/profile_header.h"

namespace cw {

// The header of a built-in profile of the colour engine as the rules read it: "*sRGB" an RGB
// display profile, "*Lab" and "*LabD65" the L*a*b* colour space, "*XYZ" the XYZ one. Any other
// name gives an empty header.
ProfileHeader builtin_header(const std::string& name);

// Box n and the header of a profile (a built-in's from builtin_header). A box takes every
// profile the colour engine builds its transforms from (box_engine_refusal decides that), of
// any class and colour space, except a CMYK profile in boxes 1 and 3, which hold source data.
// What no box takes: a file without a readable header, a device link and a named colour
// profile (no transform from or to a box's colours exists for them). A view that cannot draw
// from a profile a box holds says so itself (plot/source_data.h).
// `name`: the profile as the user knows it (the file name).
std::vector<std::string> box_header_refusal(int n, const std::string& name,
                                            const ProfileHeader& header);

// Box n and the colour engine: every view reads the box's data into L*a*b*, and the flows
// write into an output box. `ref`: the blank-free file or the built-in name.
std::vector<std::string> box_engine_refusal(int n, const std::string& name, const std::string& ref);

// Whether a file refused in box n would serve a box of the other kind (a source box for an
// output box, and back): its header and the colour engine decide, as for a choice there.
bool other_boxes_take(int n, const std::string& name, const ProfileHeader& header,
                      const std::string& ref);

// A monitor profile chosen from a file chooser (a path): it must be of the display class
// (the text "Monitor profile must be a display profile"), whatever its colour space, and one
// the colour engine reads and writes. `rootdir` holds the profile-dump tool; when the tool
// cannot run, its failure is the refusal.
std::vector<std::string> monitor_choice_refusal(const std::string& rootdir, const std::string& profile);

// A stored monitor profile (a path or a built-in name), which may have been typed: any
// class and colour space is kept while the profile exists and the colour engine reads and
// writes it; the views say what they cannot show through it.
std::vector<std::string> monitor_refusal(const std::string& profile);

}  // namespace cw
