// The keys of section `gamut` that the start-up reads into MainWindowState: one table, read
// in one call and applied in one place.
#pragma once

#include <string>
#include <vector>

#include "settings/inifile.h"
#include "state/main_window_state.h"

namespace cw {

// What some defaults depend on at start-up.
struct GamutKeyContext {
    std::string current_folder;  // with a trailing "/"
    double default_font_size = 10;
};

// One row of the table: the key, its conversion ("i" numbers, "" text), its default, how many
// numbers the value must give (0 for a plain text; a text row with 1 holds a number stored as
// text) and how the value lands in the record.
struct GamutKey {
    std::string key;
    std::string conversion;
    IniValue default_value;
    int numbers;
    void (*apply)(MainWindowState&, const IniValue&);
};

// The 50 rows, in the order of the start-up read.
std::vector<GamutKey> gamut_keys(const GamutKeyContext& ctx);

// The rows as handed to inifile: section "gamut", empty subsection.
std::vector<IniReadRow> gamut_read_rows(const GamutKeyContext& ctx);

// Puts one read (values in table order) into the record, with the start-up's conversions:
// a stored plot type 11 or 12 becomes 1, stored intent Values 5 and 6 become 4 and 5, the
// intent codes, `cmyksave`, `bpcomp` and `blackpt` follow. A value of the wrong kind or size
// keeps the row's default.
void apply_gamut_keys(MainWindowState& h, const GamutKeyContext& ctx,
                      const std::vector<IniValue>& values);

// Reads the table from `h.file_ini` and applies it. A settings file that cannot be read
// leaves every keyed field at its default; the console gets one line. False then.
bool read_gamut_keys(MainWindowState& h, const GamutKeyContext& ctx);

// The black-point choice 1..4 and the fields that follow from it.
void set_black_point(MainWindowState& h, int bpc);

}  // namespace cw
