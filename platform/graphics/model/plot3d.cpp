/*
 * Turns plotting calls into surface, line and light objects on an axes that already exists. The
 * argument checks made here run before newplot, so a call they refuse leaves the axes as it was.
 * Surfaces and plot3 then read the hold state, run newplot, create the object and turn the view
 * last, and only when the axes was not held. Properties that a function supplies itself travel in
 * front of the caller's options in one list. camlight takes another path: it skips newplot and
 * works from the camera of the current layout.
 */
#include "platform/graphics/model/plot3d.h"

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/graphics/model/contour_plot.h"
#include "platform/graphics/model/view3d.h"

namespace cw::gfx {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Options are applied in order, so what stands in front acts as a default: mesh puts FaceColor
// "none" first, and a caller's own FaceColor still wins.
Options with_front(Options front, const Options& rest) {
    front.insert(front.end(), rest.begin(), rest.end());
    return front;
}

// A deleted handle gives a null lookup and is refused like an object of another type. `what` is
// the name of the calling function, for the console line.
bool is_axes(Handle ax, const char* what) {
    const Object* o = lookup(ax);
    if (o && o->type == ObjectType::Axes) return true;
    log_line(std::string(what) + ": not an axes.");
    return false;
}

// newplot, then the surface; an axes that was not held turns to the 3-D view with a grid
Handle new_surface(Handle ax, const char* what, const Matrix& x, const Matrix& y, const Matrix& z,
                   const Options& opts) {
    if (!is_axes(ax, what)) return {};
    // Read before newplot, so that the answer is the state the caller left and not one that
    // newplot may have changed.
    const bool held = ishold(ax);
    newplot(ax);
    const Handle s = surface(ax, x, y, z, opts);
    // A refused surface leaves the view and the grid alone.
    if (s && !held) {
        view(ax, -37.5, 30);
        grid(ax, true);
    }
    return s;
}

// One channel passes as well as three: the first is a value per point for the colour map, the
// second a true colour. For a 20 x 30 Z, C must be 20 x 30 x 1 or 20 x 30 x 3.
bool colours_fit(const ColorArray& c, const Matrix& z, const char* what) {
    if (c.rows == z.rows && c.cols == z.cols && (c.chans == 3 || c.chans == 1)) return true;
    log_line(std::string(what) + ": C must match Z in rows and columns, with 1 or 3 channels.");
    return false;
}

}  // namespace

Handle surf(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z, const Options& opts) {
    return new_surface(ax, "surf", x, y, z, opts);
}

Handle surf(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z, const ColorArray& c,
            const Options& opts) {
    if (!colours_fit(c, z, "surf")) return {};
    return new_surface(ax, "surf", x, y, z, with_front({{"CData", c}}, opts));
}

std::vector<Handle> surfc(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z,
                          const ColorArray& c, const Options& opts) {
    if (!colours_fit(c, z, "surfc")) return {};
    const Handle s = new_surface(ax, "surfc", x, y, z, with_front({{"CData", c}}, opts));
    if (!s) return {};
    std::vector<Handle> out{s};
    // The surface must exist by now, because the floor is the lower z limit with the surface
    // counted in.
    const ContourPlot floor = floor_contour(ax, x, y, z);
    out.insert(out.end(), floor.lines.begin(), floor.lines.end());
    return out;
}

Handle mesh(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z, const ColorArray& c,
            const Options& opts) {
    if (!colours_fit(c, z, "mesh")) return {};
    return new_surface(ax, "mesh", x, y, z,
                       with_front({{"CData", c}, {"FaceColor", "none"}, {"EdgeColor", "flat"}}, opts));
}

Handle plot3(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
             const std::vector<double>& z, const Options& opts) {
    if (!is_axes(ax, "plot3")) return {};
    if (x.size() != y.size() || x.size() != z.size()) {
        log_line("plot3: X, Y and Z differ in length.");
        return {};
    }
    const bool held = ishold(ax);
    newplot(ax);
    const Handle h = line(ax, x, y, with_front({{"ZData", z}}, opts));
    // Unlike the surfaces, a 3-D line turns the view but does not switch the grid on.
    if (h && !held) view(ax, -37.5, 30);
    return h;
}

Handle plot3(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
             const std::vector<double>& z, const std::string& linespec, const Options& opts) {
    const std::optional<Options> fmt = parse_linespec(linespec);
    if (!fmt) {
        log_line("plot3: invalid line format '" + linespec + "'.");
        return {};
    }
    // The format comes first, so an explicit option such as LineStyle overrides what the format
    // says.
    return plot3(ax, x, y, z, with_front(*fmt, opts));
}

Handle quiver3(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
               const std::vector<double>& z, const std::vector<double>& u,
               const std::vector<double>& v, const std::vector<double>& w, double scale,
               const Options& opts) {
    if (!is_axes(ax, "quiver3")) return {};
    const size_t n = x.size();
    if (y.size() != n || z.size() != n || u.size() != n || v.size() != n || w.size() != n) {
        log_line("quiver3: X, Y, Z, U, V and W differ in length.");
        return {};
    }
    // A scale other than 0 multiplies every arrow; a negative one turns the arrows round.
    const double s = scale == 0 ? 1.0 : scale;
    // heads a third of the arrow long, barbs a ninth of it to each side, in the plane of the
    // arrow and the vertical (or the x axis for a vertical arrow)
    constexpr double head = 1.0 / 3, barb = 1.0 / 9;
    std::vector<double> xs, ys, zs;
    for (size_t i = 0; i < n; ++i) {
        const double d[3] = {u[i] * s, v[i] * s, w[i] * s};
        // One NaN or infinity among the terms makes the sum non-finite, so a single test covers
        // them all. Such an arrow is left out and the others are still drawn.
        if (!std::isfinite(x[i] + y[i] + z[i] + d[0] + d[1] + d[2])) continue;
        const double t[3] = {x[i] + d[0], y[i] + d[1], z[i] + d[2]};
        xs.insert(xs.end(), {x[i], t[0], kNaN});
        ys.insert(ys.end(), {y[i], t[1], kNaN});
        zs.insert(zs.end(), {z[i], t[2], kNaN});
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A zero arrow keeps its shaft entry but gets no head. The exit also avoids dividing by a
        // zero qn below.
        if (len == 0) continue;
        // a unit vector across the arrow
        double q[3] = {-d[1], d[0], 0};
        // q is the arrow's horizontal part turned by a quarter, so it is level and at right angles
        // to the arrow. For a nearly vertical arrow that part vanishes, and q is taken in the y-z
        // plane instead.
        double qn = std::hypot(q[0], q[1]);
        if (qn < 1e-9 * len) {
            q[0] = 0, q[1] = -d[2], q[2] = d[1];
            qn = std::hypot(q[1], q[2]);
        }
        // q gets the length of the arrow, so `barb` is a fraction of it. For d = (3, 0, 0) from
        // the origin, q is (0, 3, 0), and the barbs start at (2, 1/3, 0) and (2, -1/3, 0) and meet
        // at the tip (3, 0, 0).
        for (double& c : q) c *= len / qn;
        double bx[2], by[2], bz[2];
        for (int side = 0; side < 2; ++side) {
            const double sg = side ? -1 : 1;
            bx[side] = t[0] - head * d[0] + sg * barb * q[0];
            by[side] = t[1] - head * d[1] + sg * barb * q[1];
            bz[side] = t[2] - head * d[2] + sg * barb * q[2];
        }
        xs.insert(xs.end(), {bx[0], t[0], bx[1], kNaN});
        ys.insert(ys.end(), {by[0], t[1], by[1], kNaN});
        zs.insert(zs.end(), {bz[0], t[2], bz[1], kNaN});
    }
    newplot(ax);
    return line(ax, xs, ys, with_front({{"ZData", zs}}, opts));
}

Handle camlight(Handle h, const std::string& where) {
    if (where == "left") return camlight(h, -30, 30);
    if (where == "headlight") return camlight(h, 0, 0);
    if (where != "right") {
        log_line("camlight: unknown place '" + where + "'.");
        return {};
    }
    return camlight(h, 30, 30);
}

Handle camlight(Handle h, double az, double el) {
    const Object* o = lookup(h);
    if (!o) return {};
    // For a light the camera is that of the axes holding it.
    const Handle ax = o->type == ObjectType::Light ? parent_of(h) : h;
    if (!is_axes(ax, "camlight")) return {};
    const View3D v = view3d(*lookup(ax), layout_axes(ax));
    const std::array<double, 3> d = camera_relative(v.basis, az, el);
    // The offset is added in box coordinates, where the camera's distance and directions are
    // measured, and the result is turned back into data coordinates for Position.
    std::array<double, 3> p = v.to_box(v.target[0], v.target[1], v.target[2]);
    for (int k = 0; k < 3; ++k) p[k] += v.distance * d[k];
    const std::array<double, 3> pos = v.from_box(p);
    // With "local" the Position is a point in the axes; with "infinite" it would be read as a
    // direction.
    const Options opts{{"Position", std::vector<double>(pos.begin(), pos.end())}, {"Style", "local"}};
    if (o->type == ObjectType::Light) {
        set(h, opts);
        return h;
    }
    return light(ax, opts);
}

}  // namespace cw::gfx
