// Small ICC profiles made with LittleCMS in the test, of the kinds a profile box or the monitor
// must refuse or may take. Each is written to `file`, which is returned as a path text.
#pragma once

#include <filesystem>
#include <string>

namespace cw::test {

// An RGB to RGB device link (gamma 2 curves).
std::string write_device_link(const std::filesystem::path& file);
// A named colour profile of one colour ("grey", an RGB device value and its L*a*b*).
std::string write_named_colour_profile(const std::filesystem::path& file);
// An abstract profile, L*a*b* to L*a*b* (LittleCMS's brightness-contrast-hue one).
std::string write_abstract_profile(const std::filesystem::path& file);
// An output-class (printer) profile of `inks` inks, 2 to 15, with tables both ways: more ink,
// darker grey.
std::string write_ink_profile(const std::filesystem::path& file, int inks);

// LittleCMS's sRGB as a profile of another class: `device_class` is the class signature, such
// as 'prtr' (output) or 'spac' (colour space).
std::string write_srgb_of_class(const std::filesystem::path& file, unsigned int device_class);

// A grey profile (gamma 2.2 on D50) of the class `device_class`: 'mntr' a grey display,
// 'prtr' a grey press.
std::string write_grey_profile(const std::filesystem::path& file, unsigned int device_class);

// A profile of the three-channel colour space `space` (a signature such as 'Luv ', 'YCbr',
// 'HSV ', 'HLS ', 'CMY ', 'Yxy '), of the colour-space class, with tables both ways: the
// first channel gives L*, the other two a* and b*.
std::string write_three_channel_profile(const std::filesystem::path& file, unsigned int space);

}  // namespace cw::test
