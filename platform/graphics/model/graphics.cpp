/*
 * Implements the plotting calls as thin layers over the object store: each checks its handle,
 * builds a list of options and creates an object or sets properties. High-level calls such as
 * plot, image and quiver run newplot first, which makes the axes current and clears it according
 * to NextPlot, while line, text, surface, patch and light add to what is there. Limits and camera
 * values are read back through the layout, so automatic values can be frozen or scaled. The state
 * shared between calls lives in properties such as NextPlot, CurrentAxes and ZoomHome, besides the
 * current figure.
 */
#include "platform/graphics/model/graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/view3d.h"

namespace cw::gfx {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// False for a handle that lookup does not find, so callers can pass null or deleted handles.
bool is_type(Handle h, ObjectType t) {
    const Object* o = lookup(h);
    return o && o->type == t;
}

// The same test with a console line, where what names the call that was refused.
bool require_axes(Handle ax, const char* what) {
    if (is_type(ax, ObjectType::Axes)) return true;
    log_line(std::string(what) + ": not an axes.");
    return false;
}

// Puts a call's own entries ahead of the caller's options, so that an option of the same name
// given by the caller comes later and prevails.
Options with_front(Options front, const Options& rest) {
    front.insert(front.end(), rest.begin(), rest.end());
    return front;
}

// Gathers the handles first and deletes them together, so the child list is not walked while it
// changes.
void delete_children_of_type(Handle ax, ObjectType t) {
    std::vector<Handle> doomed;
    for (Handle c : children_of(ax))
        if (is_type(c, t)) doomed.push_back(c);
    delete_objects(doomed);
}

}  // namespace

// Reads colour, marker and line style in any order: "r--o" gives Color r, Marker o and LineStyle
// "--". An empty format gives no options, and an unknown character refuses the whole format. A
// repeated marker or style replaces the earlier one.
std::optional<Options> parse_linespec(const std::string& fmt) {
    Options out;
    std::string style, marker;
    for (size_t i = 0; i < fmt.size();) {
        const char c = fmt[i];
        // Two-character styles are tried first, otherwise "--" would be read as "-" twice and the
        // dot of "-." as a marker.
        if (c == '-' && i + 1 < fmt.size() && (fmt[i + 1] == '-' || fmt[i + 1] == '.')) {
            style = fmt.substr(i, 2);
            i += 2;
            continue;
        }
        if (c == '-' || c == ':') {
            style = std::string(1, c);
        } else if (std::string(".os+x*d^v").find(c) != std::string::npos) {
            marker = std::string(1, c);
        } else if (std::string("kwrgbcmy").find(c) != std::string::npos) {
            out.push_back({"Color", std::string(1, c)});
        } else {
            return std::nullopt;
        }
        ++i;
    }
    if (!marker.empty()) out.push_back({"Marker", marker});
    // A marker without a style turns the line off, so "ro" draws separate circles. With neither,
    // LineStyle is not mentioned and keeps its default.
    if (!style.empty()) out.push_back({"LineStyle", style});
    else if (!marker.empty()) out.push_back({"LineStyle", "none"});
    return out;
}

namespace {

// Common end of image and imagesc. The mapping tells whether CData is taken directly as it is or
// scaled through the colour limits.
Handle make_image(Handle ax, Value cdata, const char* mapping, const Options& opts) {
    if (!require_axes(ax, "image")) return {};
    // Has to be read before newplot, which may reset NextPlot.
    const bool held = ishold(ax);
    newplot(ax);
    const Handle h = create_object(ObjectType::Image, ax,
                                   with_front({{"CData", std::move(cdata)}, {"CDataMapping", mapping}}, opts));
    // A fresh axes is turned to picture orientation, with the first row at the top. A held axes
    // keeps its directions and view, so that the plots already in it do not flip.
    if (h && !held) set(ax, {{"YDir", "reverse"}, {"Layer", "top"}, {"View", {0, 90}}});
    return h;
}

}  // namespace

// ---- figures and axes -------------------------------------------------------------------

Handle figure(const Options& opts) { return create_object(ObjectType::Figure, {}, opts); }

// Handles of other types are ignored, so passing an axes does not delete it.
void close(Handle fig) {
    if (is_type(fig, ObjectType::Figure)) delete_object(fig);
}

// Makes a figure when there is none.
Handle gcf() {
    const Handle f = current_figure();
    return f ? f : figure();
}

// Makes an axes in the current figure when that has none, or when its CurrentAxes has been
// deleted.
Handle gca() {
    const Handle f = gcf();
    const Handle ax = get_handle(f, "CurrentAxes");
    return is_valid(ax) ? ax : axes(f);
}

Handle axes(Handle fig, const Options& opts) {
    // get() of an axes reports its automatic values through the layout; every axes is made here
    set_axes_auto_value(axes_auto_value);
    const Handle ax = create_object(ObjectType::Axes, fig, opts);
    // A refused creation leaves the current axes as it was.
    if (ax) make_current(ax);
    return ax;
}

// Records the axes in its figure and then makes that figure the current one, so that gcf and gca
// agree on it.
void make_current(Handle ax) {
    if (!is_type(ax, ObjectType::Axes)) return;
    const Handle fig = parent_of(ax);
    // (each plot call comes here: an axes already current is left as it is)
    if (const Object* f = lookup(fig); f && *f->value("CurrentAxes").handle() != ax) set(fig, "CurrentAxes", ax);
    set_current_figure(fig);
}

// Prepares the axes for a new plot: "replace" clears it and resets its properties,
// "replacechildren" just clears it, and another value such as "add" leaves the contents alone. It
// must run before the new object is created, which would otherwise be deleted with the old ones.
Handle newplot(Handle ax) {
    const Object* o = lookup(ax);
    if (!o || o->type != ObjectType::Axes) return {};
    make_current(ax);
    if (o->is("NextPlot", "replace")) cla_reset(ax);
    else if (o->is("NextPlot", "replacechildren")) cla(ax);
    return ax;
}

void cla(Handle ax) {
    if (is_type(ax, ObjectType::Axes)) delete_objects(children_of(ax));
}

// Changes the axes, its title and labels, and the texts and legends in it by the same number of
// points, so their differences in size remain. A step of zero or one that is not finite does
// nothing.
void shift_font_sizes(Handle ax, double points) {
    if (!is_type(ax, ObjectType::Axes) || points == 0 || !std::isfinite(points)) return;
    std::vector<Handle> all = {ax};
    for (const char* label : {"Title", "XLabel", "YLabel", "ZLabel"}) all.push_back(get_handle(ax, label));
    for (Handle c : children_of(ax))
        if (is_type(c, ObjectType::Text) || is_type(c, ObjectType::Legend)) all.push_back(c);
    // read first: the axes' own size sets those of its title and labels
    std::vector<double> sizes;
    // With an axes at 10, a title at 12 and a step of 2, reading late would find the title already
    // altered by the axes. Reading first gives 12 and 14.
    for (Handle h : all) sizes.push_back(get_number(h, "FontSize"));
    // The axes stands first in the list, so the sizes written to its labels come after its own and
    // remain. No size goes below 1 point: 2 with a step of -3 gives 1. A size that cannot be read
    // is skipped.
    for (size_t i = 0; i < all.size(); ++i)
        if (std::isfinite(sizes[i])) set(all[i], "FontSize", std::max(1.0, sizes[i] + points));
}

// Empties the axes and returns its properties to their defaults, except its place in the figure.
// The title and axis labels are renewed last, after the reset.
void cla_reset(Handle ax) {
    if (!is_type(ax, ObjectType::Axes)) return;
    cla(ax);
    reset_properties(ax, {"Position", "Units"});
    renew_axes_labels(ax);
}

// Turning hold off selects "replace", even if the axes was at "replacechildren" before.
void hold(Handle ax, bool on) {
    if (is_type(ax, ObjectType::Axes)) set(ax, "NextPlot", on ? "add" : "replace");
}

// True for "add" alone, so an axes at "replacechildren" counts as not held.
bool ishold(Handle ax) {
    const Object* o = lookup(ax);
    return o && o->type == ObjectType::Axes && o->is("NextPlot", "add");
}

// ---- 2-D objects ------------------------------------------------------------------------

Handle plot(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
            const Options& opts) {
    if (!require_axes(ax, "plot")) return {};
    newplot(ax);
    return line(ax, x, y, opts);
}

Handle plot(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
            const std::string& linespec, const Options& opts) {
    // Parsed before anything is drawn, so an invalid format leaves the axes uncleared.
    const std::optional<Options> fmt = parse_linespec(linespec);
    if (!fmt) {
        log_line("plot: invalid line format '" + linespec + "'.");
        return {};
    }
    // The caller's options come after the format, so a Color there overrides the letter in it.
    return plot(ax, x, y, with_front(*fmt, opts));
}

Handle line(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
            const Options& opts) {
    if (!require_axes(ax, "line")) return {};
    std::vector<double> xs = x;
    // An empty X stands for 1, 2, 3 and so on: three Y values get x = 1, 2, 3. If both are empty
    // the lengths agree and a line without points is made.
    if (xs.empty())
        for (size_t i = 0; i < y.size(); ++i) xs.push_back(static_cast<double>(i + 1));
    if (xs.size() != y.size()) {
        log_line("line: X and Y differ in length.");
        return {};
    }
    return create_object(ObjectType::Line, ax, with_front({{"XData", xs}, {"YData", y}}, opts));
}

Handle text(Handle ax, double x, double y, const std::string& s, const Options& opts) {
    if (!require_axes(ax, "text")) return {};
    return create_object(ObjectType::Text, ax,
                         with_front({{"Position", {x, y, 0}}, {"String", s}}, opts));
}

Handle image(Handle ax, const Image8& rgb, const Options& opts) {
    if (rgb.empty() || (rgb.chans != 3 && rgb.chans != 1)) {
        log_line("image: the picture must be rows x columns x 3 (or one channel).");
        return {};
    }
    return make_image(ax, rgb, "direct", opts);
}

Handle image(Handle ax, const ColorArray& rgb, const Options& opts) {
    if (rgb.empty() || (rgb.chans != 3 && rgb.chans != 1)) {
        log_line("image: the picture must be rows x columns x 3 (or one channel).");
        return {};
    }
    return make_image(ax, rgb, "direct", opts);
}

// Takes plain data instead of colours; the values are mapped to the colour map between the limits
// of CLim.
Handle imagesc(Handle ax, const Matrix& c, const Options& opts) {
    if (c.empty() || c.chans != 1) {
        log_line("imagesc: the data must be one channel of rows x columns.");
        return {};
    }
    return make_image(ax, c, "scaled", opts);
}

// Draws all arrows as one line object, with NaN between shafts and heads, so they share one colour
// and width and are deleted together. Nothing is cleared until the lengths have been checked.
Handle quiver(Handle ax, const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& u, const std::vector<double>& v, double scale,
              const Options& opts) {
    if (!require_axes(ax, "quiver")) return {};
    const size_t n = x.size();
    if (y.size() != n || u.size() != n || v.size() != n) {
        log_line("quiver: X, Y, U and V differ in length.");
        return {};
    }
    // scale 0 draws every arrow at its true length; another scale multiplies the lengths
    const double s = scale == 0 ? 1.0 : scale;
    // heads a third of the arrow long, their barbs a ninth of it to each side
    constexpr double head = 1.0 / 3, barb = 1.0 / 9;
    std::vector<double> xs, ys;
    for (size_t i = 0; i < n; ++i) {
        const double du = u[i] * s, dv = v[i] * s;
        // One sum tests all four numbers, since a NaN or an infinity in any of them makes it not
        // finite. Such an arrow is left out.
        if (!std::isfinite(x[i] + y[i] + du + dv)) continue;
        const double tx = x[i] + du, ty = y[i] + dv;
        xs.insert(xs.end(), {x[i], tx, kNaN});
        ys.insert(ys.end(), {y[i], ty, kNaN});
        // An arrow without length has no direction for a head, so it keeps just its shaft of two
        // equal points.
        if (du == 0 && dv == 0) continue;
        // The barbs stand at right angles to the shaft, which swaps du and dv and turns one sign.
        // An arrow from (0, 0) with du = 9 and dv = 0 runs through (6, -1), (9, 0) and (6, 1).
        xs.insert(xs.end(), {tx - head * du + barb * dv, tx, tx - head * du - barb * dv, kNaN});
        ys.insert(ys.end(), {ty - head * dv - barb * du, ty, ty - head * dv + barb * du, kNaN});
    }
    newplot(ax);
    return create_object(ObjectType::Line, ax, with_front({{"XData", xs}, {"YData", ys}}, opts));
}

Handle legend(Handle ax, const std::vector<Handle>& lines, const std::vector<std::string>& labels,
              const Options& opts) {
    if (!require_axes(ax, "legend")) return {};
    // Lines and labels are paired by position, and a surplus in either list is dropped.
    const size_t n = std::min(lines.size(), labels.size());
    std::vector<Handle> hs(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(n));
    std::vector<std::string> ls(labels.begin(), labels.begin() + static_cast<ptrdiff_t>(n));
    // An axes keeps one legend, so the old one goes before the new one is made.
    delete_children_of_type(ax, ObjectType::Legend);
    return create_object(ObjectType::Legend, ax,
                         with_front({{"PlotChildren", hs}, {"String", ls}}, opts));
}

Handle colorbar(Handle ax, const std::string& orientation, const Options& opts) {
    if (!require_axes(ax, "colorbar")) return {};
    delete_children_of_type(ax, ObjectType::Colorbar);
    return create_object(ObjectType::Colorbar, ax, with_front({{"Location", orientation}}, opts));
}

namespace {
// Writes into the text object the axes already has instead of creating one. The name in which
// serves both as the property to look up and as the name in the console line.
Handle label(Handle ax, const char* which, const std::string& s, const Options& opts) {
    if (!require_axes(ax, which)) return {};
    const Handle t = get_handle(ax, which);
    set(t, "String", s);
    set(t, opts);
    return t;
}
}  // namespace

Handle title(Handle ax, const std::string& s, const Options& opts) { return label(ax, "Title", s, opts); }
Handle xlabel(Handle ax, const std::string& s, const Options& opts) { return label(ax, "XLabel", s, opts); }
Handle ylabel(Handle ax, const std::string& s, const Options& opts) { return label(ax, "YLabel", s, opts); }
Handle zlabel(Handle ax, const std::string& s, const Options& opts) { return label(ax, "ZLabel", s, opts); }

// ---- 3-D objects -------------------------------------------------------------------------

Handle surface(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z, const Options& opts) {
    if (!require_axes(ax, "surface")) return {};
    // An empty Z is refused here, and X and Y must match its shape because each vertex takes its
    // coordinates from the same place in all three.
    if (z.empty() || !x.same_shape(z) || !y.same_shape(z)) {
        log_line("surface: X, Y and Z must be matrices of one size.");
        return {};
    }
    // Z doubles as CData, so the surface is coloured by height unless the options bring other
    // colours.
    return create_object(ObjectType::Surface, ax,
                         with_front({{"XData", x}, {"YData", y}, {"ZData", z}, {"CData", z}}, opts));
}

Handle patch(Handle ax, const Options& opts) {
    if (!require_axes(ax, "patch")) return {};
    return create_object(ObjectType::Patch, ax, opts);
}

Handle light(Handle ax, const Options& opts) {
    if (!require_axes(ax, "light")) return {};
    return create_object(ObjectType::Light, ax, opts);
}

// ---- axes modes -------------------------------------------------------------------------

namespace {
// Fits the x and y limits to the data and leaves z alone. An axis without data has a NaN extent
// and is skipped, as is one whose data has no width, since limits need lo < hi.
void tighten(Handle ax) {
    const std::array<double, 6> e = data_extent(ax);
    const char* lims[2] = {"XLim", "YLim"};
    for (int k = 0; k < 2; ++k)
        if (std::isfinite(e[2 * k]) && e[2 * k] < e[2 * k + 1])
            set(ax, lims[k], {e[2 * k], e[2 * k + 1]});
}
}  // namespace

// Applies a mode by name in any letter case. The result is false for a handle that is not an axes
// or for an unknown mode.
bool axis(Handle ax, const std::string& mode) {
    if (!require_axes(ax, "axis")) return false;
    const std::string m = lower(mode);
    if (m == "image") {
        set(ax, {{"DataAspectRatio", {1, 1, 1}}, {"PlotBoxAspectRatioMode", "auto"}});
        // Mode "image" is "equal" with the limits drawn in to the data.
        tighten(ax);
    } else if (m == "equal") {
        set(ax, {{"DataAspectRatio", {1, 1, 1}}, {"PlotBoxAspectRatioMode", "auto"}});
    } else if (m == "square") {
        set(ax, {{"PlotBoxAspectRatio", {1, 1, 1}}, {"DataAspectRatioMode", "auto"}});
    } else if (m == "normal") {
        set(ax, {{"DataAspectRatioMode", "auto"}, {"PlotBoxAspectRatioMode", "auto"},
                 {"CameraViewAngleMode", "auto"}});
    } else if (m == "vis3d") {
        // freeze the box as it is now drawn, so that rotating does not reshape it
        const View3D v = view3d(*lookup(ax), layout_axes(ax));
        std::vector<double> dar(3);
        // Divides the box side by the size of its scale: a side of 1 with a scale of -0.1 gives
        // 10. The sign is dropped because an aspect ratio is positive.
        for (int k = 0; k < 3; ++k) dar[k] = v.dims[k] / std::abs(v.scale[k]);
        set(ax, {{"DataAspectRatio", dar},
                 {"PlotBoxAspectRatio", std::vector<double>(v.dims.begin(), v.dims.end())}});
    } else if (m == "tight") {
        tighten(ax);
    } else if (m == "auto") {
        set(ax, {{"XLimMode", "auto"}, {"YLimMode", "auto"}, {"ZLimMode", "auto"}});
    } else if (m == "manual") {
        // Reads the x and y limits in force, automatic ones included, and sets the same numbers,
        // so later data no longer moves them.
        const std::array<double, 4> l = axis_limits(ax);
        set(ax, {{"XLim", {l[0], l[1]}}, {"YLim", {l[2], l[3]}}});
    } else if (m == "ij" || m == "xy") {
        set(ax, "YDir", m == "ij" ? "reverse" : "normal");
    } else if (m == "on" || m == "off") {
        set(ax, "Visible", m);
    } else {
        log_line("axis: unknown mode '" + mode + "'.");
        return false;
    }
    return true;
}

void axis_limits(Handle ax, const std::array<double, 4>& l) {
    set(ax, {{"XLim", {l[0], l[1]}}, {"YLim", {l[2], l[3]}}});
}

// Goes through the layout rather than the stored properties, so automatic limits come back as the
// numbers in use.
std::array<double, 4> axis_limits(Handle ax) {
    const AxesLayout L = layout_axes(ax);
    return {L.x.lo, L.x.hi, L.y.lo, L.y.hi};
}

void xlim(Handle ax, double lo, double hi) { set(ax, "XLim", {lo, hi}); }
void ylim(Handle ax, double lo, double hi) { set(ax, "YLim", {lo, hi}); }
void zlim(Handle ax, double lo, double hi) { set(ax, "ZLim", {lo, hi}); }

void grid(Handle ax, bool on) {
    const char* v = on ? "on" : "off";
    set(ax, {{"XGrid", v}, {"YGrid", v}, {"ZGrid", v}});
}

void caxis(Handle ax, double lo, double hi) { set(ax, "CLim", {lo, hi}); }

void view(Handle ax, double az, double el) { set(ax, "View", {az, el}); }

// A View that cannot be read as two numbers is reported as the 2-D view.
std::array<double, 2> view(Handle ax) {
    const std::vector<double> v = get_vector(ax, "View");
    return v.size() == 2 ? std::array<double, 2>{v[0], v[1]} : std::array<double, 2>{0, 90};
}

// ---- colour maps and interaction modes ---------------------------------------------------

void colormap(Handle fig, const ColorArray& map) { set(ancestor_figure(fig), "Colormap", map); }

// Any handle within a figure will do, as its figure is looked up. Without an array to return the
// map is empty.
ColorArray colormap(Handle fig) {
    const Value v = get(ancestor_figure(fig), "Colormap");
    return v.array() ? *v.array() : ColorArray{};
}

// Actions "on" and "off" switch the figure's mouse mode, while "reset" and "out" act on an axes:
// the first stores the present limits as home and the second returns to them.
void zoom(Handle h, const std::string& action) {
    const std::string a = lower(action);
    if (a == "on" || a == "off") {
        const Handle fig = ancestor_figure(h);
        // Zooming and rotating exclude each other, so turning one on turns the other off. Turning
        // zoom off leaves rotation as it is.
        if (a == "on") set(fig, "RotateMode", "off");
        set(fig, "ZoomMode", a);
        return;
    }
    // Given something other than an axes, the current axes of its figure is used.
    const Handle ax = is_type(h, ObjectType::Axes) ? h : get_handle(ancestor_figure(h), "CurrentAxes");
    if (!is_type(ax, ObjectType::Axes)) return;
    if (a == "reset") {
        const std::array<double, 4> l = axis_limits(ax);
        set(ax, "ZoomHome", std::vector<double>(l.begin(), l.end()));
    } else if (a == "out") {
        const std::vector<double> home = get_vector(ax, "ZoomHome");
        // In a 3-D view zooming is undone by handing the camera back to automatic, without using
        // the stored limits.
        if (!layout_axes(ax).two_d) {
            set(ax, {{"CameraViewAngleMode", "auto"}, {"CameraTargetMode", "auto"},
                     {"CameraPositionMode", "auto"}});
        } else if (home.size() == 4) {
            axis_limits(ax, {home[0], home[1], home[2], home[3]});
        }
        // with no home nothing was zoomed: limits the program set stay as they are
    } else {
        log_line("zoom: unknown action '" + action + "'.");
    }
}

void rotate3d(Handle fig, bool on) {
    const Handle f = ancestor_figure(fig);
    // The counterpart of the step in zoom that turns rotation off.
    if (on) set(f, "ZoomMode", "off");
    set(f, "RotateMode", on ? "on" : "off");
}

void camzoom(Handle ax, double factor) {
    if (!require_axes(ax, "camzoom")) return;
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0) || !std::isfinite(factor)) {
        log_line("camzoom: the factor must be a positive number.");
        return;
    }
    constexpr double kDeg = 3.14159265358979323846 / 180;
    // Picture size goes with the tangent of half the view angle, so the tangent is divided and not
    // the angle: 10 degrees with a factor of 2 gives about 5.01 degrees, not 5. Factors below 1
    // widen the view.
    const double half = get_number(ax, "CameraViewAngle") * kDeg / 2;
    set(ax, "CameraViewAngle", 2 * std::atan(std::tan(half) / factor) / kDeg);
}

}  // namespace cw::gfx
