// Where contour labels go: pure geometry over contour pieces, no drawing.
//
// Inline labels (2-D): the text sits on the line, turned along it, and the line is cut open
// beneath the text. Mark labels (3-D): a "+" mark on the line with the level text beside it.
//
// Labels keep clear of each other and of what the caller names as obstacles (the texts
// already in the axes, a legend), and stay inside an area (the plot box): a label that would
// touch one slides along its line, or is left out. Every line first gets one label where it
// has room anywhere along it; the further labels of long lines come after.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/contour/contour.h"

namespace cw {

// A rectangle on screen turned about its centre: pixels with y growing downwards, the turn
// counter-clockwise as seen.
struct ScreenBox {
    double cx = 0, cy = 0;  // centre
    double w = 0, h = 0;
    double angle_deg = 0;
    std::array<std::array<double, 2>, 4> corners() const;
};
// An upright area on screen: left, top, right, bottom in pixels.
struct ScreenArea {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// True when the boxes overlap or come closer than `margin` pixels.
bool boxes_meet(const ScreenBox& a, const ScreenBox& b, double margin = 0);
// True when every corner of the box lies in the area.
bool box_inside(const ScreenBox& b, const ScreenArea& area);

// The text of a level on its label: the program's default number text (0.3 is "0.3").
std::string contour_label_text(double level);

struct InlineLabelStyle {
    // Screen scale in pixels per data unit along x and along y; a negative y scale stands
    // for a y axis pointing down. Distances and angles below are those seen on screen.
    double px_per_x = 1;
    double px_per_y = 1;
    // The screen pixel of data (0, 0), y growing downwards: with the scales, where a label
    // stands among the obstacles.
    double x0_px = 0, y0_px = 0;
    double spacing_px = 192;  // between labels along one line (144 pt at 96 dpi)
    double padding_px = 4;    // clear line on each side of the text
    // Width of a label's text in pixels; unset: 7 px a character.
    std::function<double(const std::string&)> text_width_px;
    double text_height_px = 14;
    std::vector<ScreenBox> obstacles;  // what the labels keep clear of
    std::optional<ScreenArea> area;    // where the labels stay; unset: anywhere
};

struct ContourLabel {
    size_t piece = 0;       // the labelled piece
    double level = 0;
    std::string text;
    double x = 0, y = 0;    // centre of the text, on the line, in data units
    double angle_deg = 0;   // turn of the text on screen, counter-clockwise, in (-90, 90]
    ScreenBox box;          // the text's box on screen
};

struct InlineLabels {
    std::vector<ContourLabel> labels;
    // The pieces with the gaps beneath the labels cut out; level kept, `closed` only for a
    // closed piece that got no label. line_piece[i] is the piece that lines[i] comes from.
    std::vector<ContourPiece> lines;
    std::vector<size_t> line_piece;
};

// Labels every piece long enough to carry one (at least twice the gap of its text), aiming
// at even steps of about spacing_px, the first half a step from the start; a label that is
// not free there slides along its stretch of the line, and a line's first label along the
// whole line. A non-finite or zero scale places no labels and returns the pieces unchanged.
InlineLabels place_inline_labels(const std::vector<ContourPiece>& pieces,
                                 const InlineLabelStyle& style = {});

struct MarkLabelStyle {
    // Along-line distances in units of the pieces' extent: each axis's range over all pieces
    // counts as 1, so the marks do not depend on the units or on the view.
    double spacing = 1.0;      // between marks along one line
    double min_length = 0.02;  // shorter lines get no mark
    // Where a point of the lines is seen on screen (pixels, y down). Unset: the marks stand
    // at their even steps and nothing on screen is checked.
    std::function<std::array<double, 2>(double x, double y, double z)> to_screen;
    std::function<double(const std::string&)> text_width_px;  // unset: 7 px a character
    double text_height_px = 14;
    double mark_px = 8;  // the "+" mark's size
    std::vector<ScreenBox> obstacles;
    std::optional<ScreenArea> area;
};

struct ContourMark {
    size_t piece = 0;
    double level = 0;
    std::string text;
    double x = 0, y = 0, z = 0;  // the "+" mark; the text starts just beside it
    ScreenBox box;               // the mark and its text on screen (with to_screen)
};

// Marks aiming at even steps of about `spacing` along each line (at least one per line long
// enough), the first half a step from the start; with to_screen they slide or are left out
// as inline labels do. The text stands right of and above its mark.
std::vector<ContourMark> place_mark_labels(const std::vector<ContourPiece3>& pieces,
                                           const MarkLabelStyle& style = {});

}  // namespace cw
