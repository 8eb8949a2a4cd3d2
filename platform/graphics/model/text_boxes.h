// The texts and legends of an axes as they will stand on screen, worked out from the model
// before anything is painted: their fonts, their boxes in figure pixels, a legend's frame.
// The renderer draws by the same measures, so what is measured here is what is drawn.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/graphics/contour/labels.h"
#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/object.h"
#include "platform/graphics/text/text_measure.h"

namespace cw::gfx {

// The font of a text, a legend, a colour bar or an axes (its tick labels).
TextStyle text_style(const Object& o);
HAlign horizontal_alignment(const Object& o);
VAlign vertical_alignment(const Object& o);
// A line's markers in pixels (a point marker is drawn smaller than its size says).
double marker_pixels(const Object& line);

// The 2-D view of a laid-out axes: data to figure pixels, the limits onto the plot box with
// the axis directions. Rows pixel x, pixel y, depth (= z); columns x, y, z, 1.
std::array<double, 12> plot_box_matrix(const AxesLayout& L);
// The same for any view: the 2-D one, or the 3-D camera's.
std::array<double, 12> data_to_pixels(const Object& ax, const AxesLayout& L);

// Where a text object is anchored, in figure pixels: its Position in its Units (data
// through `m`, normalized in the plot box `box`, pixels from the figure's lower left corner).
std::array<double, 2> text_anchor_pixels(const Object& t, const PixelRect& box,
                                         const std::array<double, 12>& m, double fig_h);

// The box a text object of the axes takes on screen, turned with it; nullopt when it shows
// nothing: invisible, empty, without a colour, or a clipped text of a 2-D view whose point
// lies outside the plot box.
std::optional<ScreenBox> text_object_box(const Object& t, const AxesLayout& L,
                                         const std::array<double, 12>& m, double fig_h);

// A legend as drawn: its frame in figure pixels and its rows.
struct LegendLayout {
    static constexpr double kPad = 5, kSample = 28, kGap = 5;  // pixels
    PixelRect frame;
    double row_h = 0;
    struct Entry {
        const Object* line;
        TextBlock text;
    };
    std::vector<Entry> entries;
};
// nullopt when no entry names a line that exists.
std::optional<LegendLayout> legend_layout(const Object& lg, const AxesLayout& L);

// A text that labels something in a 2-D plot moved, by as little as it takes, so that it lies
// inside the plot box and off the axes' legends: for texts placed at fixed distances from
// what they label, which a larger text size or a larger legend would push over the edge or
// under the legend. Call it once the limits and the legend are set. A text that cannot fit
// stays inside the box where it can.
void move_into_view(Handle text);

// The boxes of an axes' visible text objects and legend frames, where the next labels must
// not go.
std::vector<ScreenBox> occupied_boxes(Handle ax, const AxesLayout& L);

}  // namespace cw::gfx
