// What the chart region selection does with a dragged region, by chart type: which dialog
// confirms it, whether a crop is returned, which tests it must pass and what a refusal says.
//
// The chart type is named by an identifier compared without regard to case, whole or by its
// first characters; the first row of chart_type's table that matches decides:
//
//   "SFR"                          SFR chart: region confirmation, a crop per region, the size
//                                  and edge tests
//   "edgemax", "Distortion",       single-region charts: region confirmation; a crop except
//   "Patchgrid", "Light...",       for "edgemax", "star" and identifiers beginning "light "
//   "star", "acuitykit..."         (the blank included); "star" has the star tests
//   "chartbundle..."               multi-chart set: corner adjustment, no crop; "chartbundle_6"
//                                  first asks for the step chart's settings
//   "OECF-20..", "circle..",       published test charts: corner adjustment, no crop
//   "ST-51", "SQ-..", "ITE_Gray..",
//   "ISO-15739", "QA-62", "QA-61", "ST-52"
//   "Gray..." (4 letters)          grey-step chart: no dialog, a crop, every region accepted
//   "printest"                     the print test (getroim.h)
//   "Mote..."                      no dialog, a crop, every region accepted
//   anything else                  not recognised: every region refused
//
// The tests are plain functions: they print their console lines and say whether the region
// passed.
#pragma once

#include <string>
#include <vector>

#include "platform/core/array.h"

namespace cw {

enum class ChartGroup { Sfr, PlainSquare, MultiChart, Special, GreyStep, PrintTest, Mote, Unknown };
enum class RegionDialogKind { None, Confirm, Corners };

struct ChartType {
    ChartGroup group = ChartGroup::Unknown;
    RegionDialogKind dialog = RegionDialogKind::None;
    bool crop = true;               // the region's pixels are returned
    bool step_chart_first = false;  // the step-chart settings come before the corner dialog
    bool star = false;              // the star tests apply
    std::string display;            // the name in the selection window's title
};

ChartType chart_type(const std::string& progm);

// Whether the chart identifier `progm` is one of `equals` or begins with one of `begins` (each
// compared over its own length), without regard to case: how the chart tables name charts.
bool names_chart(const std::vector<std::string>& equals, const std::vector<std::string>& begins,
                 const std::string& progm);

// The name shown in the selection title: a few identifiers have a name of their own.
std::string chart_display_name(const std::string& progm);

// The settings of the region tests, read from the file handed to the selection in one read:
// sfr/SFRROI_filt (strict SFR tests when non-zero), q13/autopatch (for the step-chart
// settings) and lumicor/shrink_largef (read, not used). A file or key that is missing, or a
// value that is no number, gives 1.
struct RegionSettings {
    int SFRROI_filt = 1;
    int autopatch = 1;
    int shrink_largef = 1;
};
RegionSettings read_region_settings(const std::string& file_ini);

// The messages of a refused region.
inline constexpr const char* kSelectionRejected = "SELECTION REJECTED:  ";
inline constexpr const char* kSfrUnsuitable = "SFR ERROR: UNSUITABLE PATTERN:  ";
inline constexpr const char* kStarUnsuitable = "STAR ERROR: UNSUITABLE PATTERN:  ";
inline constexpr const char* kSfrExample = "SFR_example_200H.jpg";

// The help pages of the retry dialog: SFR regions, star regions, and the program's index for
// a chart type that is not recognised.
std::string sfr_help_page();
std::string star_help_page();
std::string index_help_page();

// The SFR size limits: sides of at least 8 and at most 800 pixels and an area of at most
// 250000 pixels, or 1200 and 600000 when SFRROI_filt is 0. The first failure wins; `rmsg` is
// its message (empty when the region passes), and the detail and the message go to the
// console.
struct SizeVerdict {
    bool pass = true;
    std::string rmsg;
};
SizeVerdict sfr_size_test(int x_sel, int y_sel, int SFRROI_filt);

// The star limits: sides of at least 100 pixels and height over width from 0.8 to 1. Both
// tests run; `rmsg` is set by the size test only.
SizeVerdict star_test(int x_sel, int y_sel);

// The three edge tests of an SFR crop (rows x columns x planes, any scale): the crop averaged
// over its planes is turned so that its edge runs from top to bottom (rotatev.h), then
//  1. the left-right contrast of its corner blocks must exceed four times the top-bottom one
//     or the other way round;
//  2. at most 4 rows may lie wholly above or below the mean of the corner blocks;
//  3. the first and the last few columns must each lie clearly on one side of that mean, and
//     on opposite sides.
// With SFRROI_filt 0 only test 1 runs, and its failure does not count. The reasons of a
// failure go to the console.
bool sfr_edge_tests(const ColorArray& crop, int SFRROI_filt);

}  // namespace cw
