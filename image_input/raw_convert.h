// Camera raw files: converted by the external raw converter (Debian's dcraw, or LibRaw's
// dcraw_emu) into a TIFF, PPM or PGM file, which the image reader then reads back; and the
// step after the reader's last file that deletes the converter's output and writes a PNG or
// JPEG copy of the image.
//
// The converter runs with an argument list, never through a command interpreter, on a link to
// the raw file in a private temporary folder, so it can neither replace nor leave behind a
// file beside the raw file. Its exit status and its output are checked; a stale file is never
// read. With `delfile` 0 the output is then placed beside the raw file under its usual name,
// or a free one when that name is taken.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image_input/dcrawopts.h"
#include "platform/files/new_file.h"
#include "platform/image_io/image_io.h"

namespace cw {

struct RawConvertCall {
    std::string fullname;      // the raw file
    bool nomsg = false;        // no progress windows
    bool ask_options = false;  // open the options dialog first (first raw file of a call)
    std::string file_ini;      // the settings file
    int runmode = 0;           // no effect here: the program folder is always looked in first
};

struct RawConversion {
    RawConverterSettings dcraw;  // the settings as the conversion used them
    bool done = false;           // false: cancelled, refused or failed; the reader returns empty
    std::string rdfname;         // the converter's output file
    std::string format;          // its format word for the read: "tif", "ppm" or "pgm"
    std::string rdfsave;         // the copy written by finish_raw_output
    std::shared_ptr<PrivateFolder> work;  // holds the output until the final step
};

// Converts one raw file (the converter road). The record comes back as the conversion left it.
// `dcraw` is the reader's record; the conversion replaces it by the stored settings.
RawConversion convert_raw(const RawConvertCall& call, RawConverterSettings dcraw);

struct RawFinish {
    int readraw = 0;  // road of the last file: 1 converter, 2 raw sample file
    RawConverterSettings dcraw;
    std::string rdfname;  // the converter's output (converter road)
    std::string rdfsave;  // where the copy goes (a free name is taken when it exists)
    bool nomsg = false;
    std::shared_ptr<PrivateFolder> work;  // the converter's private folder, if any
};

// After the reader's last file, when `delfile` is 1: deletes the converter's own output and
// writes the copy that `save` asks for ("png" 8 or 16 bits, "jpg" the top 8 bits).
void finish_raw_output(RawFinish finish, const ImageArray& image);

// ---- pieces of the conversion ---------------------------------------------------------------

// The 13 keys of section `dcraw`, with their defaults; `verbose` 0 and `del` 1. The switch
// fields (gamc, bdep, wb, csps) hold their texts as written, with the outer blanks the
// settings file trims put back, so that neighbouring switches never touch. A settings file
// that cannot be read gives the defaults.
RawConverterSettings read_dcraw_settings(const std::string& file_ini);
// Writes the 13 keys in their order, style "plain". false (and a console line) on failure.
bool write_dcraw_settings(const std::string& file_ini, const RawConverterSettings& dcraw);

// The converter's arguments (raw_switches.h): the switches it is given, each word one
// argument, then the file. `dcraw` has its fragments derived.
std::vector<std::string> dcraw_arguments(const RawConverterSettings& dcraw,
                                         const std::string& file);
// The program that `libraw` names on this system: "dcraw_emu" for 2, else "dcraw".
std::string converter_program(int libraw);

}  // namespace cw
