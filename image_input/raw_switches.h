// The raw converter's arguments, made from the switch texts of its settings record.
//
// A switch text is split into words at white space; a part in double quotes is one word with
// whatever it holds (blanks, TABs, line ends), without the quotes. Each word becomes exactly one
// argument of the converter, which is run with an argument list and never through a command
// interpreter, so no word is split again.
//
// The words are read as the converter reads its command line: a word that begins with "-" or
// "+" is a switch, named by its second character (dcraw_emu also knows some longer names), and
// takes as many following words as the converter's own help gives it. Every switch is passed on
// as written, known to us or not (the converter says what it does not take), except those that
// would make the converter write anywhere but its own output file or read standard input, and
// words that the converter would take for further files to convert. Those are left out, each
// with the reason, and the settings keep them as written.
#pragma once

#include <string>
#include <vector>

#include "image_input/dcrawopts.h"

namespace cw {

// A word of a switch text split as the converter gets it.
std::vector<std::string> switch_words(const std::string& text);

// A switch left out of the conversion: the settings key it came from, the switch with the
// words it takes (as the console shows arguments), and why.
struct RefusedSwitch {
    std::string key;
    std::string words;
    std::string why;
};

struct ConverterArguments {
    std::vector<std::string> args;  // every switch of the conversion in command order
    std::vector<RefusedSwitch> refused;
};

// The switches of `dcraw` (its fragments derived by dcrawopts) for `program`, "dcraw" or
// "dcraw_emu": for a full conversion wb, gamc, the quality, csps, bdep, the output format, the
// white level and the gamma; for raw sensor data csps, the output format, the white level,
// the gamma and "-o 0". A file that a switch reads, named relative to `folder`, is passed by
// its absolute name (the converter runs in a folder of its own).
ConverterArguments converter_arguments(const RawConverterSettings& dcraw, const std::string& program,
                                       const std::string& folder);

// The lines of the box that tells which switches were left out.
std::vector<std::string> refused_switches_message(const std::vector<RefusedSwitch>& refused,
                                                  const std::string& program);

}  // namespace cw
