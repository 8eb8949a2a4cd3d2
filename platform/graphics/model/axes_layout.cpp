/*
 * Works out an axes' geometry from its properties and its children, and writes nothing back to
 * them. A layout runs in a fixed order: the position in pixels, the limits, the colour range, the
 * plot box and last the ticks, as later steps read the results of earlier ones. Limits and ticks
 * share one step rule, so automatic limits tend to land on round numbers. Queries for automatic
 * property values run a whole new layout per call, so their cost grows with the children's data.
 */
#include "platform/graphics/model/axes_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/numfmt.h"
#include "platform/graphics/model/view3d.h"

namespace cw::gfx {

namespace {

// Target length of one tick interval: a 400 px axis aims at no more than 10 intervals.
constexpr double kPixelsPerTick = 40.0;

// Starts inverted (lo above hi), so the first finite value sets both ends and any() stays false
// until then. NaN and infinities are dropped in add(), which lets callers pass raw data.
struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool any() const { return lo <= hi; }
    void add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    void add(const Extent& e) {
        if (e.any()) {
            add(e.lo);
            add(e.hi);
        }
    }
};

// Data extents of an axes' children per axis: those that round out to nice limits (lines,
// surfaces) and those that fit tightly (images).
struct Extents {
    // Indexed 0, 1, 2 for x, y, z.
    Extent loose[3], tight[3];
};

void add_values(Extent& e, const ColorArray& a) {
    for (double v : a.data) e.add(v);
}

// Coordinate k of a vertex list, given as an N x 3 matrix or an N x 1 x 3 list.
void add_vertex_column(Extent& e, const ColorArray& v, int k) {
    // The bound on k lets an N x 2 list through: it has no column 2, so it adds nothing to z.
    if (v.chans == 1 && k < v.cols)
        for (int r = 0; r < v.rows; ++r) e.add(v(r, k));
    else if (v.cols == 1 && k < v.chans)
        for (int r = 0; r < v.rows; ++r) e.add(v(r, 0, k));
}

// The span of an image along one axis: its first and last pixel centres, half a pixel out.
Extent image_span(const std::vector<double>& data, int n) {
    // Only the first and last entries of `data` count, in either order. With data {1, 5} and n = 5
    // the pixels are 1 apart, so half is 0.5 and the span is 0.5 to 5.5. A single pixel has no
    // spacing to measure and is taken as 1 wide.
    Extent e;
    if (data.empty() || n <= 0) return e;
    const double a = data.front(), b = data.back();
    const double half = n > 1 ? std::abs(b - a) / (n - 1) / 2 : 0.5;
    e.add(std::min(a, b) - half);
    e.add(std::max(a, b) + half);
    return e;
}

// Looks at direct children only and skips handles that no longer resolve. Visibility is not
// consulted, so a hidden line still widens the limits.
Extents child_extents(const Object& ax) {
    Extents ex;
    for (Handle h : ax.children) {
        const Object* o = lookup(h);
        if (!o) continue;
        switch (o->type) {
        case ObjectType::Line: {
            const auto &x = o->vec("XData"), &y = o->vec("YData"), &z = o->vec("ZData");
            const size_t n = std::min(x.size(), y.size());
            for (size_t i = 0; i < n; ++i) {
                // A point counts as a whole or not at all: with x NaN and y 100, the 100 must not
                // stretch the y axis.
                if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
                ex.loose[0].add(x[i]);
                ex.loose[1].add(y[i]);
                // ZData may be shorter than the other two or empty, in which case a flat line
                // leaves z alone.
                if (i < z.size()) ex.loose[2].add(z[i]);
            }
            break;
        }
        case ObjectType::Image: {
            const auto [rows, cols] = cdata_size(*o);
            // Columns run along x and rows along y.
            ex.tight[0].add(image_span(*image_extent_data(*o, true).vector(), cols));
            ex.tight[1].add(image_span(*image_extent_data(*o, false).vector(), rows));
            break;
        }
        case ObjectType::Surface:
        case ObjectType::Patch: {
            const char* names[3] = {"XData", "YData", "ZData"};
            for (int k = 0; k < 3; ++k)
                if (const ColorArray* a = o->value(names[k]).array()) add_values(ex.loose[k], *a);
            if (o->type == ObjectType::Patch)
                if (const ColorArray* v = o->value("Vertices").array())
                    for (int k = 0; k < 3; ++k) add_vertex_column(ex.loose[k], *v, k);
            break;
        }
        default:
            break;
        }
    }
    return ex;
}

// Limits of one axis in automatic mode.
std::array<double, 2> auto_limits(const Extent& loose, const Extent& tight, double length_px,
                                  std::array<double, 2> empty) {
    Extent out;
    if (loose.any()) {
        double lo = loose.lo, hi = loose.hi;
        // A single value has no range to take a step from, so 5 is treated as 4 to 6.
        if (lo == hi) {
            lo -= 1;
            hi += 1;
        }
        // Rounds outwards to multiples of the step: 0.3 to 9.7 over 400 px has step 1 and becomes
        // 0 to 10.
        const double step = nice_step(lo, hi, length_px);
        // a small tolerance keeps 0.30000000000000004 from rounding out to the next step
        out.add(std::floor(lo / step + 1e-9) * step);
        out.add(std::ceil(hi / step - 1e-9) * step);
    }
    // Added after the rounding, so an image spanning 0.5 to 5.5 keeps exactly those limits unless
    // loose data reaches further.
    out.add(tight);
    if (!out.any()) return empty;
    // Reached by a tight span of zero width; later code divides by the range.
    if (out.lo == out.hi) return {out.lo - 1, out.hi + 1};
    return {out.lo, out.hi};
}

// Turns Position, measured from the bottom left, into a rectangle with its origin at the top left.
// Units other than "pixels" are read as fractions of the figure.
PixelRect position_pixels(const Object& ax, double fig_w, double fig_h) {
    const std::vector<double>& p = ax.vec("Position");
    PixelRect r;
    if (ax.is("Units", "pixels")) {
        // pixel positions count from 1 at the bottom left, as in the window's own units
        r = {p[0] - 1, fig_h - (p[1] - 1) - p[3], p[2], p[3]};
    } else {
        // In a 500 x 400 figure, [0.1 0.2 0.5 0.6] has its top edge at 0.8 of the height from
        // below, so y is 400 - 320 = 80.
        r = {p[0] * fig_w, fig_h - (p[1] + p[3]) * fig_h, p[2] * fig_w, p[3] * fig_h};
    }
    return r;
}

// Ticks and labels of one axis from its modes.
void fill_ticks(const Object& ax, const char* a, AxisLayout& out, double length_px) {
    // Needs out.lo and out.hi to be set already. Ticks and labels are pushed in pairs, which keeps
    // the two lists the same length.
    const std::string s = a;
    std::vector<double> all;
    double step = 0;
    const bool auto_ticks = ax.is(s + "TickMode", "auto");
    if (auto_ticks) {
        all = nice_ticks(out.lo, out.hi, length_px);
        step = nice_step(out.lo, out.hi, length_px);
    } else {
        all = ax.vec(s + "Tick");
    }
    const bool auto_labels = ax.is(s + "TickLabelMode", "auto");
    const std::vector<std::string>& given = *ax.value(s + "TickLabel").strings();
    // Keeps a tick that rounding has put a hair outside its limit.
    const double tol = (out.hi - out.lo) * 1e-9;
    for (size_t i = 0; i < all.size(); ++i) {
        const double t = all[i];
        // A dropped tick still uses up its index, so given labels stay with their ticks: ticks 0,
        // 5, 10 with labels a, b, c and limits 4 to 10 show b and c.
        if (t < out.lo - tol || t > out.hi + tol) continue;
        out.ticks.push_back(t);
        // Ticks set by hand have no common step to take decimals from, so they get the default
        // number text.
        if (auto_labels)
            out.labels.push_back(auto_ticks ? tick_label(t, step) : num2str(t));
        else
            // a list shorter than the ticks is used again from its start
            out.labels.push_back(given.empty() ? std::string() : given[i % given.size()]);
    }
}

}  // namespace

// Whole turns of azimuth count as none, so 360 and -360 are flat too; the elevation must be
// exactly 90.
bool is_two_d(double az, double el) {
    return std::fmod(std::abs(az), 360.0) == 0.0 && el == 90.0;
}

// Smallest 1, 2 or 5 times a power of ten that cuts the range into no more than the wanted
// intervals. For 0 to 7 over 200 px that is 5 intervals, raw 1.4, step 2.
double nice_step(double lo, double hi, double length_px) {
    const double range = hi - lo;
    // An empty, reversed or non-finite range still gets a positive step, so callers can divide by
    // it.
    if (!(range > 0) || !std::isfinite(range)) return 1.0;
    const int max_intervals = std::clamp(static_cast<int>(std::lround(length_px / kPixelsPerTick)), 2, 11);
    const double raw = range / max_intervals;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // The tolerance stops a raw step a rounding error above 0.2 from jumping to 0.5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw * (1 - 1e-9)) return m * p;
    return 10 * p;
}

std::vector<double> nice_ticks(double lo, double hi, double length_px) {
    std::vector<double> out;
    if (!(hi > lo)) return out;
    const double step = nice_step(lo, hi, length_px);
    // Ticks are whole multiples of the step, counted by integer so that rounding errors do not add
    // up. The tolerance keeps a tick lying on a limit: 0.5 to 5.5 with step 0.5 gives k from 1 to
    // 11.
    const long long first = static_cast<long long>(std::ceil(lo / step - 1e-9));
    const long long last = static_cast<long long>(std::floor(hi / step + 1e-9));
    for (long long k = first; k <= last && out.size() < 1000; ++k) {
        double t = k * step;
        if (std::abs(t) < step * 1e-9) t = 0.0;  // no "-0"
        out.push_back(t);
    }
    return out;
}

std::string tick_label(double v, double step) {
    if (std::abs(v) < std::abs(step) * 1e-9) v = 0.0;
    if (std::abs(v) >= 1e6 || (v != 0 && std::abs(v) < 1e-4)) return num2str_sig(v, 6);
    // Just enough decimals to tell neighbouring ticks apart: step 0.05 gives 2, step 0.2 gives 1,
    // and steps of 1 or more give 0.
    const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(std::abs(step)) - 1e-9)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 12), v);
    std::string s = buf;
    // Zeros are trimmed only behind a decimal point, so "1.0" becomes "1" while "100" stays.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative value can round to this, such as -0.3 with step 1.
    if (s == "-0") s = "0";
    return s;
}

// A handle that is not a live axes gets the default layout.
AxesLayout layout_axes(Handle ax, double fig_w, double fig_h) {
    AxesLayout L;
    const Object* o = lookup(ax);
    if (!o || o->type != ObjectType::Axes) return L;

    L.position = position_pixels(*o, fig_w, fig_h);
    const std::vector<double>& v = o->vec("View");
    L.view = {v[0], v[1]};
    L.two_d = is_two_d(v[0], v[1]);

    // limits: from the children's data in auto mode
    const char* names[3] = {"X", "Y", "Z"};
    bool any_auto = false;
    for (const char* n : names) any_auto = any_auto || o->is(std::string(n) + "LimMode", "auto");
    const Extents ex = any_auto ? child_extents(*o) : Extents{};  // (a walk over every child)
    AxisLayout* axis[3] = {&L.x, &L.y, &L.z};
    // Lengths come from the Position, as the plot box is not known yet and may itself depend on
    // the limits. Ticks later use the final box, so their step can be coarser than the one the
    // limits were rounded to.
    const double len[3] = {L.position.w, L.position.h, L.position.h};
    for (int k = 0; k < 3; ++k) {
        const std::string s = names[k];
        std::array<double, 2> lim;
        if (o->is(s + "LimMode", "auto"))
            lim = auto_limits(ex.loose[k], ex.tight[k], len[k],
                              k == 2 ? std::array<double, 2>{-1, 1} : std::array<double, 2>{0, 1});
        else
            lim = {o->vec(s + "Lim")[0], o->vec(s + "Lim")[1]};
        axis[k]->lo = lim[0];
        axis[k]->hi = lim[1];
        axis[k]->reverse = o->is(s + "Dir", "reverse");
    }

    // colour limits: the range of the data shown through the colour map
    if (o->is("CLimMode", "auto")) {
        // Only single-channel CData with scaled mapping counts. Constant data 3 gives 2 to 4, and
        // with no data the default 0 to 1 stands.
        Extent c;
        for (Handle h : o->children) {
            const Object* ch = lookup(h);
            if (!ch || !ch->is("CDataMapping", "scaled")) continue;
            if (const ColorArray* a = ch->value("CData").array(); a && a->chans == 1) add_values(c, *a);
        }
        if (c.any()) L.clim = c.lo < c.hi ? std::array<double, 2>{c.lo, c.hi}
                                          : std::array<double, 2>{c.lo - 1, c.hi + 1};
    } else {
        L.clim = {o->vec("CLim")[0], o->vec("CLim")[1]};
    }

    // the plot box: room for a colour bar, then the aspect modes
    PixelRect box = L.position;
    // With several visible colour bars, the last in child order wins.
    for (Handle h : o->children) {
        const Object* ch = lookup(h);
        if (ch && ch->type == ObjectType::Colorbar && ch->on("Visible")) {
            L.colorbar = h;
            L.colorbar_vertical = ch->is("Location", "eastoutside");
        }
    }
    // Only the size shrinks, so the room opens on the right or at the bottom.
    if (L.colorbar) {
        if (L.colorbar_vertical) box.w *= 0.82;
        else box.h *= 0.8;
    }
    if (L.two_d && box.w > 0 && box.h > 0) {
        // Zero means the box is free to fill its room. A manual data aspect takes precedence over
        // a manual box aspect.
        double ratio = 0;  // wanted width / height of the box
        if (o->is("DataAspectRatioMode", "manual")) {
            const std::vector<double>& dar = o->vec("DataAspectRatio");
            ratio = ((L.x.hi - L.x.lo) / dar[0]) / ((L.y.hi - L.y.lo) / dar[1]);
        } else if (o->is("PlotBoxAspectRatioMode", "manual")) {
            const std::vector<double>& pbar = o->vec("PlotBoxAspectRatio");
            ratio = pbar[0] / pbar[1];
        }
        // Also turns away the infinite or NaN ratio that a zero range or aspect entry yields.
        if (ratio > 0 && std::isfinite(ratio)) {
            // Shrinks one side and centres it, never growing past the room. With x 0 to 10, y 0 to
            // 5 and equal data units the ratio is 2, so a 300 x 300 box becomes 150 high and moves
            // down 75.
            if (box.w / box.h > ratio) {
                const double w = box.h * ratio;
                box.x += (box.w - w) / 2;
                box.w = w;
            } else {
                const double h = box.w / ratio;
                box.y += (box.h - h) / 2;
                box.h = h;
            }
        }
    }
    L.box = box;

    double tick_len[3] = {box.w, box.h, box.h};
    // view3d is handed the half-built layout, so the limits and the box must be final by here; the
    // ticks are still empty.
    if (!L.two_d) {
        // in 3-D an axis is as long as its edge looks on screen
        const View3D v = view3d(*o, L);
        for (int k = 0; k < 3; ++k)
            tick_len[k] = v.dims[k] * std::hypot(v.sx * v.basis.right[k], v.sy * v.basis.up[k]);
    }
    fill_ticks(*o, "X", L.x, tick_len[0]);
    fill_ticks(*o, "Y", L.y, tick_len[1]);
    fill_ticks(*o, "Z", L.z, tick_len[2]);
    return L;
}

// Returns lowest and highest for x, then y, then z, without rounding to nice limits. An axis
// without finite data keeps NaN in both places.
std::array<double, 6> data_extent(Handle ax) {
    std::array<double, 6> out;
    out.fill(std::numeric_limits<double>::quiet_NaN());
    const Object* o = lookup(ax);
    if (!o || o->type != ObjectType::Axes) return out;
    const Extents ex = child_extents(*o);
    for (int k = 0; k < 3; ++k) {
        Extent e = ex.loose[k];
        e.add(ex.tight[k]);
        if (e.any()) {
            out[2 * k] = e.lo;
            out[2 * k + 1] = e.hi;
        }
    }
    return out;
}

AxesLayout layout_axes(Handle ax) {
    const Object* fig = lookup(ancestor_figure(ax));
    if (!fig) return {};
    const std::vector<double>& p = fig->vec("Position");
    return layout_axes(ax, p[2], p[3]);
}

// Gives nothing for a dead handle, a name not listed here or a property whose mode is not
// automatic, leaving the caller to use the stored value.
std::optional<Value> axes_auto_value(Handle ax, const std::string& name) {
    const Object* o = lookup(ax);
    if (!o) return std::nullopt;
    static const std::vector<std::string> laid_out = {
        "XLim", "YLim", "ZLim", "XTick", "YTick", "ZTick", "XTickLabel", "YTickLabel",
        "ZTickLabel", "CLim", "CameraTarget", "CameraViewAngle", "CameraPosition", "CameraUpVector"};
    if (std::find(laid_out.begin(), laid_out.end(), name) == laid_out.end()) return std::nullopt;
    if (!o->is(name + "Mode", "auto")) return std::nullopt;

    const AxesLayout L = layout_axes(ax);
    // CLim and the camera names also fall through to z here, but they return before or without
    // using `axis`.
    const AxisLayout* axis = name[0] == 'X' ? &L.x : name[0] == 'Y' ? &L.y : &L.z;
    if (name.ends_with("Lim") && name != "CLim") return std::vector<double>{axis->lo, axis->hi};
    if (name.ends_with("Tick")) return axis->ticks;
    if (name.ends_with("TickLabel")) return axis->labels;
    if (name == "CLim") return std::vector<double>{L.clim[0], L.clim[1]};

    // the automatic camera looks at the target from ten times the radius of the plot box,
    // and its angle just takes in the box (see view3d)
    const View3D v = view3d(*o, L);
    if (name == "CameraTarget") return std::vector<double>(v.target.begin(), v.target.end());
    if (name == "CameraPosition") {
        // The step back from the target is taken in box coordinates, where the view's directions
        // hold, and the result is then turned back into data units.
        std::array<double, 3> p = v.to_box(v.target[0], v.target[1], v.target[2]);
        for (int k = 0; k < 3; ++k) p[k] += v.distance * v.basis.toward[k];
        const std::array<double, 3> d = v.from_box(p);
        return std::vector<double>(d.begin(), d.end());
    }
    if (name == "CameraUpVector")
        return L.two_d ? std::vector<double>{0, 1, 0} : std::vector<double>{0, 0, 1};
    return v.auto_angle;  // CameraViewAngle
}

}  // namespace cw::gfx
