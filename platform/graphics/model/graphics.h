// The plotting vocabulary over the object model: a plot function reads like the
// description of the plot it draws.
//
//   Handle ax = axes(figure());
//   Handle img = image(ax, rgb8, {{"XData", {-100, 120}}, {"YData", {-90, 110}}});
//   set(ax, "YDir", "normal");
//   hold(ax, true);
//   Handle ring = plot(ax, a, b, {{"LineStyle", ":"}, {"Color", {0.2, 0.2, 0.2}}, {"LineWidth", 1.5}});
//   legend(ax, {ring}, {"Input"}, {{"Location", "southwest"}, {"Color", {0.8, 0.8, 0.8}}});
//   title(ax, "\\DeltaE*_a_b", {{"FontWeight", "bold"}});
//
// Every function returns the handle of what it made (no handle, with a console line, when
// an argument is refused); options are property name-value pairs applied in order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/array.h"
#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/colormap.h"
#include "platform/graphics/model/object.h"

namespace cw::gfx {

// ---- figures and axes -------------------------------------------------------------------

Handle figure(const Options& opts = {});  // a new figure, made current
void close(Handle fig);
Handle gcf();  // the current figure; a new one when there is none
Handle gca();  // the current axes of the current figure; a new one when there is none
Handle axes(Handle fig, const Options& opts = {});  // a new axes, made current
void make_current(Handle ax);  // the axes becomes its figure's current axes, the figure current

// Prepares an axes for a new plot as its NextPlot says: "replace" resets it (cla reset),
// "replacechildren" clears it (cla), "add" keeps it. Returns the axes.
Handle newplot(Handle ax);
// Deletes the axes' children (titles and labels stay).
void cla(Handle ax);
// Deletes the children and sets every axes property except Position and Units, and the
// title and labels, back to their defaults.
void cla_reset(Handle ax);
void hold(Handle ax, bool on);  // NextPlot "add" or "replace"
// Every text size of the axes changed by `points`: its own (the tick labels'), its title's
// and labels', and those of its texts and legend. A plot area's text follows its window's.
void shift_font_sizes(Handle ax, double points);
bool ishold(Handle ax);

// ---- 2-D objects ------------------------------------------------------------------------

// A line through (x, y) after newplot. A NaN in x or y breaks the line.
Handle plot(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
            const Options& opts = {});
// The same with a line format of colour letter, line style and marker ("k.-", ":",
// "ro"): a marker without a line style draws markers only.
Handle plot(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
            const std::string& linespec, const Options& opts = {});
// The options of a line format: colour letter, line style and marker ("k.-", ":",
// "ro"); nullopt when it is not one.
std::optional<Options> parse_linespec(const std::string& fmt);
// A line added to the axes as it is (no newplot); ZData may be given as an option.
Handle line(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
            const Options& opts = {});

// A text at (x, y) (data units unless "Units" says "normalized"); "\n" separates lines.
Handle text(Handle ax, double x, double y, const std::string& s, const Options& opts = {});

// A true-colour image after newplot: 8-bit rows x cols x 3, or doubles 0..1 with 3
// channels. XData/YData give the centres of the first and last columns/rows. On an axes
// that is not held the y axis then points down (YDir "reverse") and the image lies on top of
// the grid (Layer "top").
Handle image(Handle ax, const Image8& rgb, const Options& opts = {});
Handle image(Handle ax, const ColorArray& rgb, const Options& opts = {});
// A one-channel image of doubles scaled from CLim (automatic: the data's range) onto the
// rows of the figure's colour map.
Handle imagesc(Handle ax, const Matrix& c, const Options& opts = {});

// Arrows from (x, y) by (u, v) after newplot, drawn at their true length when scale is 0,
// as one line object (shafts and heads, NaN-separated); options as for plot.
Handle quiver(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& u, const std::vector<double>& v, double scale = 0,
              const Options& opts = {});

// A legend labelling the given lines in order (an axes has one legend; a new one replaces
// it). Location "northeast" (default), "northwest", "southwest", "southeast", also
// "upper left", "lower left", "lower right" or the codes 1 to 4; "Color" is its background.
Handle legend(Handle ax, const std::vector<Handle>& lines, const std::vector<std::string>& labels,
              const Options& opts = {});
// A colour bar showing the figure's colour map over the axes' CLim: "vert" (right of the
// axes) or "horiz" (below it); an axes has one colour bar.
Handle colorbar(Handle ax, const std::string& orientation = "vert", const Options& opts = {});

// Title and axis labels: the axes' own text objects, their String and the options set.
Handle title(Handle ax, const std::string& s, const Options& opts = {});
Handle xlabel(Handle ax, const std::string& s, const Options& opts = {});
Handle ylabel(Handle ax, const std::string& s, const Options& opts = {});
Handle zlabel(Handle ax, const std::string& s, const Options& opts = {});

// ---- 3-D objects (drawn by the 3-D renderer) ----------------------------------------------

// A surface over the grid X, Y (matrices of Z's size) added as it is (no newplot); CData
// (rows x cols x 3 true colour, or one channel through the colour map), FaceColor,
// EdgeColor, FaceAlpha, FaceLighting and the reflectance strengths as options.
Handle surface(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z, const Options& opts = {});
// A patch from Faces and Vertices (or X/Y/ZData) given as options.
Handle patch(Handle ax, const Options& opts = {});
// A light of the axes (Position, Style, Color).
Handle light(Handle ax, const Options& opts = {});

// ---- axes modes -------------------------------------------------------------------------

// "image" (equal data units, limits tight around the data), "equal" (equal data units),
// "square" (square plot box), "normal" (automatic aspect), "vis3d" (aspect frozen),
// "tight" (limits at the data), "auto" (automatic limits), "ij"/"xy" (y down/up),
// "on"/"off" (axes visible). False for an unknown mode.
bool axis(Handle ax, const std::string& mode);
void axis_limits(Handle ax, const std::array<double, 4>& limits);  // [xmin xmax ymin ymax]
std::array<double, 4> axis_limits(Handle ax);                      // as drawn
void xlim(Handle ax, double lo, double hi);
void ylim(Handle ax, double lo, double hi);
void zlim(Handle ax, double lo, double hi);
void grid(Handle ax, bool on);
void caxis(Handle ax, double lo, double hi);
void view(Handle ax, double az, double el);
std::array<double, 2> view(Handle ax);

// ---- colour maps and interaction modes ---------------------------------------------------

void colormap(Handle fig, const ColorArray& map);  // refused unless N x 3 in 0..1
ColorArray colormap(Handle fig);
// "on", "off": the figure's zoom mode; "out": a 3-D view back to the automatic camera, a 2-D
// one back to the limits stored by "reset" or by the first zoom with the mouse (unchanged
// when none are stored); "reset": the current limits become those that "out" returns to.
// The mouse side lives in the PlotAxes widget.
// Zoom mode and rotate mode exclude each other: switching one on switches the other off.
void zoom(Handle ax, const std::string& action);
void rotate3d(Handle fig, bool on);
// The camera `factor` times closer (its view angle narrowed; below 1 moves it away). The
// angle becomes manual; zoom(ax, "out") gives the automatic camera back.
void camzoom(Handle ax, double factor);

}  // namespace cw::gfx
