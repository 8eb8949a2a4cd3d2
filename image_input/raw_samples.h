// Headerless raw sample files: plain sequences of samples whose layout section `rdraw` of the
// settings file describes (up to five formats, each picked by a file extension), and the two
// fixed sensor dumps known by their extensions "rrw" and "apr".
//
// The lookup of a file's extension is here; reading such files is not available yet: the
// read functions tell the user so and return an empty image.
#pragma once

#include <optional>
#include <string>

#include "platform/image_io/image_io.h"

namespace cw {

// One format of section `rdraw`: the values at the matched extension's position.
struct RawSampleFormat {
    int bshift = 0;     // bit shift: 0 none, > 0 left, < 0 right, -99 automatic
    int transpose = 1;  // nonzero: transpose after shaping
    int width = 1;      // samples per row as stored
    int height = 1;     // rows
    int whitebal = 1;   // 2: equalise the four planes of the 2 x 2 pattern
    int whitelvl = 1;   // 2: scale the brightest sample to 0.99 of full scale
    int nskip = 0;      // samples dropped at the start of the file
    int nskipend = 0;   // samples dropped at the end
    std::string precision = "uint16=>uint16";
    std::string endian_str = "ieee-le";
};

struct RawSampleMatch {
    RawSampleFormat rdraw;
    std::string save;  // copy written after reading: "none", "png" or "jpg"
};

// The format whose `extension` word equals `fext` (lower case), the last one when a word
// occurs twice; nullopt when none does or the settings file cannot be read. A key with fewer
// items than the matched position gives that field its default.
std::optional<RawSampleMatch> lookup_raw_samples(const std::string& file_ini,
                                                 const std::string& fext);

// Reads a headerless file in the given format.
ImageArray read_raw_samples(const std::string& path, const RawSampleFormat& rdraw, int runmode);

// Reads a fixed sensor dump; `fmt` is "rrw" or "apr".
ImageArray read_sensor_dump(const std::string& path, const std::string& fmt);

}  // namespace cw
