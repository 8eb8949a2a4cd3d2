// Where contour labels go: pure geometry over contour pieces, no drawing.
//
// Inline labels (2-D): the text sits on the line, turned along it, and the line is cut open
// beneath the text. Mark labels (3-D): a "+" mark on the line with the level text beside it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/contour/contour.h"

namespace cw {

// The text of a level on its label: the program's default number text (0.3 is "0.3").
std::string contour_label_text(double level);

struct InlineLabelStyle {
    // Screen scale in pixels per data unit along x and along y; a negative y scale stands
    // for a y axis pointing down. Distances and angles below are those seen on screen.
    double px_per_x = 1;
    double px_per_y = 1;
    double spacing_px = 192;  // between labels along one line (144 pt at 96 dpi)
    double padding_px = 4;    // clear line on each side of the text
    // Width of a label's text in pixels; unset: 7 px a character.
    std::function<double(const std::string&)> text_width_px;
};

struct ContourLabel {
    size_t piece = 0;       // the labelled piece
    double level = 0;
    std::string text;
    double x = 0, y = 0;    // centre of the text, on the line, in data units
    double angle_deg = 0;   // turn of the text on screen, counter-clockwise, in (-90, 90]
};

struct InlineLabels {
    std::vector<ContourLabel> labels;
    // The pieces with the gaps beneath the labels cut out; level kept, `closed` only for a
    // closed piece that got no label. line_piece[i] is the piece that lines[i] comes from.
    std::vector<ContourPiece> lines;
    std::vector<size_t> line_piece;
};

// Labels every piece long enough to carry one (at least twice the gap of its text), at
// even steps of about spacing_px, the first half a step from the start. A non-finite or zero
// scale places no labels and returns the pieces unchanged.
InlineLabels place_inline_labels(const std::vector<ContourPiece>& pieces,
                                 const InlineLabelStyle& style = {});

struct MarkLabelStyle {
    // Along-line distances in units of the pieces' extent: each axis's range over all pieces
    // counts as 1, so the marks do not depend on the units or on the view.
    double spacing = 1.0;      // between marks along one line
    double min_length = 0.02;  // shorter lines get no mark
};

struct ContourMark {
    size_t piece = 0;
    double level = 0;
    std::string text;
    double x = 0, y = 0, z = 0;  // the "+" mark; the text starts just beside it
};

// Marks at even steps of about `spacing` along each line (at least one per line long
// enough), the first half a step from the start.
std::vector<ContourMark> place_mark_labels(const std::vector<ContourPiece3>& pieces,
                                           const MarkLabelStyle& style = {});

}  // namespace cw
