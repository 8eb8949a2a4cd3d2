// The 3-D plotting vocabulary: surfaces, meshes, lines, arrows and lights, read like the
// description of the plot:
//
//   Handle s = surf(ax, a, b, L, rgb, {{"FaceColor", "interp"}, {"EdgeColor", "none"},
//                                      {"FaceLighting", "gouraud"}});
//   view(ax, -37.5, 30);
//   camlight(ax, "left");
//
// Like the 2-D functions, every one returns what it made (nothing, with a console line,
// when an argument is refused) and applies its options in order.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/model/graphics.h"

namespace cw::gfx {

// A surface after newplot; CData a true-colour rows x cols x 3 array (0..1) or, without it,
// the heights through the colour map. On an axes that is not held the view becomes 3-D
// (-37.5, 30) and the grid is switched on.
Handle surf(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z, const Options& opts = {});
Handle surf(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z, const ColorArray& c,
            const Options& opts = {});

// surf and the contour of Z on the floor of the axes (floor_contour: the lower z limit with
// the surface in place, automatic levels, lines coloured by level through the figure's
// colour map when drawn). Returns the surface, then the lines.
std::vector<Handle> surfc(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z,
                          const ColorArray& c, const Options& opts = {});

// A mesh with hidden-line removal off: edges only (FaceColor "none"), in the colours of C
// (EdgeColor "flat"); as surf otherwise.
Handle mesh(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z, const ColorArray& c,
            const Options& opts = {});

// A 3-D line after newplot (a NaN breaks it); with a line format as plot takes it.
Handle plot3(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
             const std::vector<double>& z, const Options& opts = {});
Handle plot3(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
             const std::vector<double>& z, const std::string& linespec, const Options& opts = {});

// Arrows from (x, y, z) by (u, v, w) after newplot, at their true length when scale is 0,
// as one line object (shafts and heads, NaN-separated); options as for plot3.
Handle quiver3(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
               const std::vector<double>& z, const std::vector<double>& u,
               const std::vector<double>& v, const std::vector<double>& w, double scale = 0,
               const Options& opts = {});

// A light placed relative to the current camera: "right" (30 degrees right of and above
// it), "left" (30 left and above) or "headlight" (at the camera); or at an azimuth and
// elevation in degrees from the camera's direction. It stays where it is put when the
// view turns; calling camlight on an existing light moves it.
Handle camlight(Handle ax_or_light, const std::string& where = "right");
Handle camlight(Handle ax_or_light, double az, double el);

}  // namespace cw::gfx
