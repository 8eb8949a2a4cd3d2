// The header of one ICC profile as the profile-dump tool prints it: every field is text and
// present only when the dump printed its line. Kept per profile box, so it lives here where
// every subsystem can hold one.
#pragma once

#include <optional>
#include <string>

namespace cw {

struct ProfileHeader {
    std::optional<std::string> size;
    std::optional<std::string> attributes;
    std::optional<std::string> Cmm;
    std::optional<std::string> creationdate;
    std::optional<std::string> creator;
    std::optional<std::string> dataCS;  // data colour space, e.g. "RgbData", "CmykData"
    std::optional<std::string> flags;
    std::optional<std::string> PCS;
    std::optional<std::string> platform;
    std::optional<std::string> renderingint;
    std::optional<std::string> type;  // profile class, e.g. "DisplayClass", "OutputClass"
    std::optional<std::string> version;
    std::optional<std::string> illuminant;
    // A built-in profile of the colour engine has no header, only its name ("*sRGB").
    std::optional<std::string> profile;

    bool operator==(const ProfileHeader&) const = default;
};

}  // namespace cw
