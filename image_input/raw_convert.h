// Camera raw files: converted by the external raw converter into a TIFF, PPM or PGM file
// beside the raw file, which the image reader then reads back; and the step after the
// reader's last file that deletes the converter's output and writes a PNG or JPEG copy.
//
// Raw conversion is not available yet: convert_raw tells the user so and converts nothing.
#pragma once

#include <string>

#include "platform/image_io/image_io.h"

namespace cw {

// The message shown for camera raw and raw sample files while they cannot be read.
inline constexpr const char* kRawNotAvailable =
    "Camera raw and raw sample files are not available yet";
// Shows kRawNotAvailable in a warning box that stays open.
void show_raw_not_available();

// The raw converter's settings for one reader call. The reader itself uses only these two:
// `delfile` 1 deletes the converter's output after the last file, `save` names the copy
// written then ("png", "jpg", or anything else for none).
struct RawConverterSettings {
    int delfile = 1;
    std::string save;
};

struct RawConvertCall {
    std::string fullname;  // the raw file
    bool nomsg = false;    // no progress windows
    bool ask_options = false;  // open the options dialog first (first raw file of a call)
    std::string file_ini;  // the settings file
    int runmode = 0;
};

struct RawConversion {
    RawConverterSettings dcraw;  // the settings as the conversion used them
    bool done = false;           // false: cancelled or not converted; the reader returns empty
    std::string rdfname;         // the converter's output file
    std::string format;          // its format word for the read: "tif", "ppm" or "pgm"
    std::string rdfsave;         // the copy written by finish_raw_output
};

// Converts one raw file (the converter road). The record comes back as the conversion left it.
RawConversion convert_raw(const RawConvertCall& call, RawConverterSettings dcraw);

struct RawFinish {
    int readraw = 0;  // road of the last file: 1 converter, 2 raw sample file
    RawConverterSettings dcraw;
    std::string rdfname;  // the converter's output (converter road)
    std::string rdfsave;  // where the copy goes
    bool nomsg = false;
};

// After the reader's last file: deletes the converter's output and writes the copy that
// `save` asks for, when `delfile` is 1.
void finish_raw_output(const RawFinish& finish, const ImageArray& image);

}  // namespace cw
