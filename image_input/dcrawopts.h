// The raw converter's settings record and the option fragments derived from it.
//
// The stored fields are the 13 keys of section `dcraw` of the settings file. Text fields hold
// a converter switch with its surrounding blanks exactly as the options dialog sets it; the
// fragments are joined without adding or removing a blank, so the command line shown on the
// console and in the dialog's preview is the stored switches side by side.
#pragma once

#include <optional>
#include <string>

namespace cw {

struct RawConverterSettings {
    // ---- stored in section `dcraw` (defaults of a first use) ----
    std::string gamc = " ";       // extra switches after the white balance (settings file only)
    std::string bdep = " ";       // depth: " " 8 bits, " -4 " 16 bits linear, " -6 " 16 bits
    std::string wb = " -w ";      // white balance: " -w " camera, " -a " automatic, " " none
    int colorspace = 1;           // the converter's output colour-space number
    std::string csps = " -o 1 ";  // " -o <colorspace> ", or " -D " / " -D -6 " for raw data
    int delfile = 0;              // 1: delete the converter's output after reading it
    std::string save = " ";       // copy written when delfile is 1: "png", "jpg", " " none
    int rawconv = 1;              // 1 full conversion, 2 raw sensor data, 3 raw data at 16 bits
    int qual = 0;                 // 0 converter's choice, k > 0 quality k - 1
    int ppm = 0;                  // 1: portable pixmap/greymap instead of TIFF
    int libraw = 3;               // 1 dcraw.exe, 2 dcraw_emu.exe, 3 dcrawMS.exe
    int whitelvl = 1;             // 0: " -W ", anything else " -b 0.99 "
    int dcgamma = 1;              // 1 none, 2..5 the gamma switches

    // ---- per call, never stored ----
    int verbose = 0;                   // 1: the converter's verbose switch
    int del = 1;                       // 0: the dialog's delete box is disabled
    std::optional<std::string> title;  // typed in the dialog; nothing reads it

    // ---- derived by dcrawopts ----
    std::string qlvl, tifout, whitew, gammstr, dcrstr, allopts;
};

// Sets the six derived fields from the stored fields and `verbose`; nothing else changes.
RawConverterSettings dcrawopts(RawConverterSettings dcraw);

}  // namespace cw
