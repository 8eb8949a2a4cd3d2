/*
 * Measures texts and legends in figure pixels from the object model, and shifts a text into the
 * plot box and off legends. A matrix takes the text's anchor to the screen, the measured text
 * block is placed about it and turned, and the result is a box with centre, size and angle.
 * move_into_view and occupied_boxes both rest on text_object_box and legend_layout, so they work
 * with the same boxes. Pixel y grows downwards while normalized and pixel Positions count upwards,
 * hence the sign changes on y. Only move_into_view writes to the model, and only the text's
 * Position.
 */
#include "platform/graphics/model/text_boxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/model/view3d.h"

namespace cw::gfx {

namespace {

constexpr double kLegendInset = 6;  // pixels between a legend and the plot box

constexpr double kClearance = 2;    // pixels between a moved text and a legend

ScreenBox upright(const PixelRect& r) { return {r.x + r.w / 2, r.y + r.h / 2, r.w, r.h, 0}; }

// Gives 0 when there is no figure or its Position has fewer than four elements. The height matters
// only for texts in pixel units, which count from the bottom edge.
double figure_height(Handle h) {
    const Object* fig = lookup(ancestor_figure(h));
    const std::vector<double> p = fig ? fig->vec("Position") : std::vector<double>{};
    return p.size() >= 4 ? p[3] : 0;
}

// The upright bounds of a turned box: left, top, right, bottom.
ScreenArea bounds_of(const ScreenBox& b) {
    // The centre lies within the box, so it serves as the start for the minima and maxima.
    ScreenArea r{b.cx, b.cy, b.cx, b.cy};
    for (const auto& c : b.corners()) {
        r.left = std::min(r.left, c[0]);
        r.right = std::max(r.right, c[0]);
        r.top = std::min(r.top, c[1]);
        r.bottom = std::max(r.bottom, c[1]);
    }
    return r;
}

// How far to move a span [lo, hi] to lie within [a, b]: none when it does or cannot.
double shift_into(double lo, double hi, double a, double b) {
    // A span longer than the range stays put, as any shift would still leave an end outside.
    // Otherwise at most one end sticks out: [90, 120] in [0, 100] moves by -20.
    if (hi - lo > b - a) return 0;
    if (lo < a) return a - lo;
    if (hi > b) return b - hi;
    return 0;
}

}  // namespace

TextStyle text_style(const Object& o) {
    TextStyle s;
    s.font_name = o.text("FontName");
    s.size_pt = o.number("FontSize");
    s.bold = o.is("FontWeight", "bold") || o.is("FontWeight", "demi");
    s.italic = !o.is("FontAngle", "normal");
    // Other types are not asked for an Interpreter and keep the default of TextStyle.
    if (o.type == ObjectType::Text || o.type == ObjectType::Legend) s.tex = o.is("Interpreter", "tex");
    return s;
}

HAlign horizontal_alignment(const Object& o) {
    if (o.is("HorizontalAlignment", "center")) return HAlign::Center;
    if (o.is("HorizontalAlignment", "right")) return HAlign::Right;
    return HAlign::Left;
}

VAlign vertical_alignment(const Object& o) {
    if (o.is("VerticalAlignment", "top")) return VAlign::Top;
    if (o.is("VerticalAlignment", "bottom")) return VAlign::Bottom;
    if (o.is("VerticalAlignment", "baseline")) return VAlign::Baseline;
    if (o.is("VerticalAlignment", "cap")) return VAlign::Cap;
    return VAlign::Middle;
}

double marker_pixels(const Object& line) {
    const double px = points_to_pixels(line.number("MarkerSize"));
    // A point marker of 6 pixels is drawn at 2; the floor of 1.5 keeps small ones visible.
    return line.text("Marker") == "." ? std::max(1.5, px / 3) : px;
}

std::array<double, 12> plot_box_matrix(const AxesLayout& L) {
    const PixelRect& b = L.box;
    // The limits must differ, or the scales are not finite. With x limits 0 to 10 on a box at x =
    // 50, 200 wide, sx is 20 and m[3] is 50, so x = 5 falls on pixel 150; reversed, x = 0 falls on
    // the right edge, 250.
    const double sx = b.w / (L.x.hi - L.x.lo), sy = b.h / (L.y.hi - L.y.lo);
    std::array<double, 12> m{};
    // x grows to the right unless reversed; y grows upwards (pixels downwards) unless reversed
    if (!L.x.reverse) m[0] = sx, m[3] = b.x - L.x.lo * sx;
    else m[0] = -sx, m[3] = b.right() + L.x.lo * sx;
    if (!L.y.reverse) m[5] = -sy, m[7] = b.bottom() + L.y.lo * sy;
    else m[5] = sy, m[7] = b.y - L.y.lo * sy;
    m[10] = 1;  // depth is z
    return m;
}

std::array<double, 12> data_to_pixels(const Object& ax, const AxesLayout& L) {
    return L.two_d ? plot_box_matrix(L) : view3d(ax, L).screen_matrix();
}

std::array<double, 2> text_anchor_pixels(const Object& t, const PixelRect& b,
                                         const std::array<double, 12>& m, double fig_h) {
    const std::vector<double>& pos = t.vec("Position");
    // Normalized and pixel units read two elements of Position, data units three.
    if (t.is("Units", "normalized")) return {b.x + pos[0] * b.w, b.bottom() - pos[1] * b.h};
    // Pixel positions count from 1, so (1, 1) is the figure's lower left corner: x = 0, y = fig_h.
    if (t.is("Units", "pixels")) return {pos[0] - 1, fig_h - (pos[1] - 1)};
    return {m[0] * pos[0] + m[1] * pos[1] + m[2] * pos[2] + m[3],
            m[4] * pos[0] + m[5] * pos[1] + m[6] * pos[2] + m[7]};
}

std::optional<ScreenBox> text_object_box(const Object& t, const AxesLayout& L,
                                         const std::array<double, 12>& m, double fig_h) {
    const std::string& s = t.text("String");
    if (t.type != ObjectType::Text || !t.on("Visible") || s.empty() || !t.rgb("Color")) return std::nullopt;
    const std::array<double, 2> at = text_anchor_pixels(t, L.box, m, fig_h);
    // This must come before the clipping test: comparisons with NaN are false, so a NaN anchor
    // would pass as inside.
    if (!std::isfinite(at[0]) || !std::isfinite(at[1])) return std::nullopt;
    if (L.two_d && t.on("Clipping")) {
        const PixelRect& b = L.box;
        // Only the anchor decides, not the extent of the text. The half pixel keeps a text
        // anchored on the edge from vanishing through rounding.
        if (at[0] < b.x - 0.5 || at[0] > b.right() + 0.5 || at[1] < b.y - 0.5 || at[1] > b.bottom() + 0.5)
            return std::nullopt;
    }
    const TextBlock block = layout_text(s, text_style(t));
    if (block.lines.empty()) return std::nullopt;
    // Laid out with the anchor at the origin, so the centre of r is the offset from anchor to
    // block centre that the alignment asks for.
    const QRectF r = text_rect(block, QPointF(0, 0), horizontal_alignment(t), vertical_alignment(t));
    // the block's centre turned about the anchor, counter-clockwise as seen
    const double a = t.number("Rotation") * 3.14159265358979323846 / 180;
    // With Rotation 90, an offset of (10, 0) becomes (0, -10): text that ran to the right of its
    // anchor now runs up the screen. Width and height stay those of the unturned block.
    const double dx = r.center().x(), dy = r.center().y();
    return ScreenBox{at[0] + dx * std::cos(a) + dy * std::sin(a), at[1] - dx * std::sin(a) + dy * std::cos(a),
                     r.width(), r.height(), t.number("Rotation")};
}

std::optional<LegendLayout> legend_layout(const Object& lg, const AxesLayout& L) {
    // PlotChildren must hold a list of handles and String a list of strings, as the pointers are
    // used without a test.
    const std::vector<Handle>& lines = *lg.value("PlotChildren").handles();
    const std::vector<std::string>& names = *lg.value("String").strings();
    LegendLayout out;
    const TextStyle style = text_style(lg);
    // Lines and names pair up by index, and a surplus in either list is ignored. A line that no
    // longer exists drops out with its name, so the later pairs stay matched.
    for (size_t i = 0; i < lines.size() && i < names.size(); ++i)
        if (const Object* l = lookup(lines[i])) out.entries.push_back({l, layout_text(names[i], style)});
    if (out.entries.empty()) return std::nullopt;
    double text_w = 0;
    for (const LegendLayout::Entry& e : out.entries) {
        text_w = std::max(text_w, e.text.width);
        // All rows share the height of the tallest one, be it the text or the marker with 2 pixels
        // to spare.
        out.row_h = std::max({out.row_h, e.text.height, marker_pixels(*e.line) + 2});
    }
    // Padding, line sample, gap, text, padding: a widest text of 60 pixels gives 5 + 28 + 5 + 60 +
    // 5 = 103.
    const double w = LegendLayout::kPad + LegendLayout::kSample + LegendLayout::kGap + text_w + LegendLayout::kPad;
    const double h = 2 * LegendLayout::kPad + out.row_h * static_cast<double>(out.entries.size());
    const PixelRect& b = L.box;
    double x = b.right() - kLegendInset - w, y = b.y + kLegendInset;  // northeast, and "best"
    if (lg.is("Location", "northwest") || lg.is("Location", "southwest")) x = b.x + kLegendInset;
    if (lg.is("Location", "southwest") || lg.is("Location", "southeast")) y = b.bottom() - kLegendInset - h;
    out.frame = {x, y, w, h};
    return out;
}

void move_into_view(Handle text) {
    const Object* t = lookup(text);
    if (!t || t->type != ObjectType::Text) return;
    const Object* ax = lookup(t->parent);
    if (!ax || ax->type != ObjectType::Axes) return;
    const AxesLayout L = layout_axes(ax->handle);
    // A 3-D view is left alone: the shift is turned back into data units through m[0] and m[5]
    // alone, which works only when pixel x depends on x alone and pixel y on y alone.
    if (!L.two_d || !(L.box.w > 0 && L.box.h > 0)) return;
    const std::array<double, 12> m = plot_box_matrix(L);
    const std::optional<ScreenBox> box = text_object_box(*t, L, m, figure_height(text));
    if (!box) return;
    std::vector<ScreenBox> legends;
    for (Handle c : ax->children)
        if (const Object* o = lookup(c); o && o->type == ObjectType::Legend && o->on("Visible"))
            if (const auto lg = legend_layout(*o, L)) legends.push_back(upright(lg->frame));

    const ScreenArea area{L.box.x, L.box.y, L.box.right(), L.box.bottom()};
    const ScreenArea r = bounds_of(*box);
    // into the box first, then off a legend it meets by the shortest of the four ways out
    const double dx0 = shift_into(r.left, r.right, area.left, area.right);
    const double dy0 = shift_into(r.top, r.bottom, area.top, area.bottom);
    auto moved = [&](double dx, double dy) {
        ScreenBox b = *box;
        b.cx += dx;
        b.cy += dy;
        return b;
    };
    // Tests a shift counted from the text's original place, against all visible legends, so a way
    // off one legend that ends under another is refused.
    auto clear = [&](double dx, double dy) {
        const ScreenBox b = moved(dx, dy);
        if (!box_inside(b, area)) return false;
        for (const ScreenBox& lg : legends)
            if (boxes_meet(b, lg)) return false;
        return true;
    };
    // Stays the answer when no way out is clear: the text is then kept in the box as far as it
    // fits, even if a legend covers it.
    std::array<double, 2> best{dx0, dy0};
    if (!clear(dx0, dy0)) {
        double shortest = std::numeric_limits<double>::infinity();
        for (const ScreenBox& lg : legends) {
            if (!boxes_meet(moved(dx0, dy0), lg)) continue;
            const double l = lg.cx - lg.w / 2, rt = lg.cx + lg.w / 2, tp = lg.cy - lg.h / 2, bt = lg.cy + lg.h / 2;
            const std::array<double, 2> ways[4] = {{rt + kClearance - (r.left + dx0), dy0},
                                                    {l - kClearance - (r.right + dx0), dy0},
                                                    {dx0, tp - kClearance - (r.bottom + dy0)},
                                                    {dx0, bt + kClearance - (r.top + dy0)}};
            for (const auto& w : ways) {
                // The length is that of the whole shift, including the part that brings the text
                // into the box. On a tie the earlier way stays.
                const double d = std::hypot(w[0], w[1]);
                if (d < shortest && clear(w[0], w[1])) shortest = d, best = w;
            }
        }
    }
    // Without a shift Position is not set at all.
    if (best[0] == 0 && best[1] == 0) return;
    std::vector<double> pos = t->vec("Position");
    if (t->is("Units", "normalized")) {
        // Undoes text_anchor_pixels: 20 pixels to the right in a box 400 wide add 0.05.
        pos[0] += best[0] / L.box.w;
        pos[1] -= best[1] / L.box.h;
    } else if (t->is("Units", "pixels")) {
        pos[0] += best[0];
        pos[1] -= best[1];
    } else {
        // m[0] and m[5] carry the axis direction in their sign, so both shifts are added. With
        // m[5] = -10, 20 pixels down change y by -2.
        pos[0] += best[0] / m[0];
        pos[1] += best[1] / m[5];
    }
    set(text, "Position", pos);
}

std::vector<ScreenBox> occupied_boxes(Handle ax, const AxesLayout& L) {
    std::vector<ScreenBox> out;
    const Object* a = lookup(ax);
    if (!a) return out;
    // Unlike move_into_view this serves 3-D views too, so the matrix comes from the view in use.
    const std::array<double, 12> m = data_to_pixels(*a, L);
    const double fig_h = figure_height(ax);
    for (Handle h : a->children) {
        const Object* o = lookup(h);
        if (!o || !o->on("Visible")) continue;
        if (o->type == ObjectType::Text) {
            // A visible text may still have no box, for instance when it is empty or clipped, and
            // then takes up no room.
            if (const auto box = text_object_box(*o, L, m, fig_h)) out.push_back(*box);
        } else if (o->type == ObjectType::Legend) {
            if (const auto lg = legend_layout(*o, L)) out.push_back(upright(lg->frame));
        }
    }
    return out;
}

}  // namespace cw::gfx
