// The colour engine: one colour transform per call, on LittleCMS.
//
// `icctrans(data, options)` transforms a ColorArray (an image rows x cols x channels or a list
// N x 1 x channels) with the profiles and options of an option text (transform_options.h).
// Values at this interface:
//   RGB, grey and other device values 0..1
//   L*a*b* with L* 0..100, XYZ with the white's Y = 1
//   CMYK 0..127.5 per ink (LittleCMS works in 0..100 %: scaled on the way in and out)
// Results in a device space (every space but L*a*b* and XYZ) are clipped to its range, as an
// integer transform's are; L*a*b* and XYZ results are not. A soft proof clips the simulated
// device's values too, before they go on to the output.
// The result has the rows and columns of the input and the channels of the output profile's
// colour space; an input without pixels gives an empty result once the options and profiles
// have been checked. Failures come back as an error text and an empty array, never half done.
//
// Opened profiles and built transforms are cached: a repeated option text, with its profile
// files unchanged on disk (platform/shell/file_stamp.h), reuses the transform. The results of
// the latest large calls (4096 pixels and more, 64 MB in all) are kept too: a call with the
// same option text, files and input values as one of them gets its result without a transform
// (a redraw converts the same grids again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/array.h"

namespace cw {

struct EngineResult {
    ColorArray data;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

EngineResult icctrans(const ColorArray& data, const std::string& options);

// The values a profile reads as a transform's input and writes as its output: its data colour
// space as LittleCMS names the signature, blanks dropped ("RGB", "GRAY", "CMYK", "Lab", "XYZ",
// "Luv", "YCbr", "HSV", "HLS", "CMY", "Yxy", "6CLR", ...), and their number of channels (0 for
// a space the engine does not transform). `ref` as in an option text: a file or a built-in
// name. Nothing when the engine cannot open the profile.
struct ProfileValues {
    std::string space;
    int channels = 0;
};
std::optional<ProfileValues> profile_values(const std::string& ref);

// How many threads icctrans shares `pixels` among: one for small arrays, up to one per usable
// CPU (usable_cpus) for large ones (the benchmarks split their peer's work the same way).
int transform_threads(size_t pixels);

// The engine's built-in sRGB profile ("*sRGB") as an ICC file, written as ICC version 2.1,
// which every colour-managed program reads, with a fixed creation date (1 Dec 2009): for
// embedding in pictures the program writes, the same bytes at every call.
std::vector<uint8_t> srgb_profile_file();

// Counters since start (or the last clear), for tests and benchmarks.
struct EngineCacheStats {
    long profiles_opened = 0;   // profiles read from file or built
    long transforms_built = 0;  // LittleCMS transforms created
    long transform_hits = 0;    // calls that reused a cached transform
};
EngineCacheStats engine_cache_stats();
// Drops every cached profile and transform and zeroes the counters.
void clear_engine_cache();

}  // namespace cw
