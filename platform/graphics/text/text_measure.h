// Measuring texts: fonts from the text properties, the TeX subset, multi-line blocks with
// sub- and superscripts, and where a block stands about its anchor. No painting: the model
// measures texts with it before anything is drawn, the renderer draws what it measured.
//
// Sizes are in points at 96 pixels per inch (9 pt is 12 pixels), whatever the device, so a
// figure looks the same on screen and offscreen. "FixedWidth" is the monospaced family
// (DejaVu Sans Mono where installed); "Helvetica", the default name, is the application's
// font family.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <string>
#include <vector>

namespace cw::gfx {

struct TextStyle {
    std::string font_name = "Helvetica";
    double size_pt = 9;
    bool bold = false;
    bool italic = false;
    bool tex = true;  // the "tex" interpreter, else "none"
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Middle, Top, Bottom, Baseline, Cap };

// Points to pixels at 96 per inch.
double points_to_pixels(double pt);
QFont make_font(const TextStyle& style, double scale = 1.0);

// A laid-out text: lines of runs, in pixels, before alignment.
struct TextBlock {
    struct Run {
        QString text;
        QFont font;
        double x = 0;   // from the start of the line
        double dy = 0;  // baseline shift (down positive)
    };
    struct Line {
        std::vector<Run> runs;
        double width = 0;
    };
    std::vector<Line> lines;
    double width = 0, height = 0;
    double line_height = 0, ascent = 0;
    bool empty() const { return width <= 0; }
};

TextBlock layout_text(const std::string& s, const TextStyle& style);

// The rectangle the block takes when drawn at `anchor` without rotation.
QRectF text_rect(const TextBlock& block, QPointF anchor, HAlign h, VAlign v);

}  // namespace cw::gfx
