#include "platform/graphics/model/text_boxes.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/model/view3d.h"

namespace cw::gfx {

namespace {

constexpr double kLegendInset = 6;  // pixels between a legend and the plot box

ScreenBox upright(const PixelRect& r) { return {r.x + r.w / 2, r.y + r.h / 2, r.w, r.h, 0}; }

}  // namespace

TextStyle text_style(const Object& o) {
    TextStyle s;
    s.font_name = o.text("FontName");
    s.size_pt = o.number("FontSize");
    s.bold = o.is("FontWeight", "bold") || o.is("FontWeight", "demi");
    s.italic = !o.is("FontAngle", "normal");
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
    return line.text("Marker") == "." ? std::max(1.5, px / 3) : px;
}

std::array<double, 12> plot_box_matrix(const AxesLayout& L) {
    const PixelRect& b = L.box;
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
    if (t.is("Units", "normalized")) return {b.x + pos[0] * b.w, b.bottom() - pos[1] * b.h};
    if (t.is("Units", "pixels")) return {pos[0] - 1, fig_h - (pos[1] - 1)};
    return {m[0] * pos[0] + m[1] * pos[1] + m[2] * pos[2] + m[3],
            m[4] * pos[0] + m[5] * pos[1] + m[6] * pos[2] + m[7]};
}

std::optional<ScreenBox> text_object_box(const Object& t, const AxesLayout& L,
                                         const std::array<double, 12>& m, double fig_h) {
    const std::string& s = t.text("String");
    if (t.type != ObjectType::Text || !t.on("Visible") || s.empty() || !t.rgb("Color")) return std::nullopt;
    const std::array<double, 2> at = text_anchor_pixels(t, L.box, m, fig_h);
    if (!std::isfinite(at[0]) || !std::isfinite(at[1])) return std::nullopt;
    if (L.two_d && t.on("Clipping")) {
        const PixelRect& b = L.box;
        if (at[0] < b.x - 0.5 || at[0] > b.right() + 0.5 || at[1] < b.y - 0.5 || at[1] > b.bottom() + 0.5)
            return std::nullopt;
    }
    const TextBlock block = layout_text(s, text_style(t));
    if (block.lines.empty()) return std::nullopt;
    const QRectF r = text_rect(block, QPointF(0, 0), horizontal_alignment(t), vertical_alignment(t));
    // the block's centre turned about the anchor, counter-clockwise as seen
    const double a = t.number("Rotation") * 3.14159265358979323846 / 180;
    const double dx = r.center().x(), dy = r.center().y();
    return ScreenBox{at[0] + dx * std::cos(a) + dy * std::sin(a), at[1] - dx * std::sin(a) + dy * std::cos(a),
                     r.width(), r.height(), t.number("Rotation")};
}

std::optional<LegendLayout> legend_layout(const Object& lg, const AxesLayout& L) {
    const std::vector<Handle>& lines = *lg.value("PlotChildren").handles();
    const std::vector<std::string>& names = *lg.value("String").strings();
    LegendLayout out;
    const TextStyle style = text_style(lg);
    for (size_t i = 0; i < lines.size() && i < names.size(); ++i)
        if (const Object* l = lookup(lines[i])) out.entries.push_back({l, layout_text(names[i], style)});
    if (out.entries.empty()) return std::nullopt;
    double text_w = 0;
    for (const LegendLayout::Entry& e : out.entries) {
        text_w = std::max(text_w, e.text.width);
        out.row_h = std::max({out.row_h, e.text.height, marker_pixels(*e.line) + 2});
    }
    const double w = LegendLayout::kPad + LegendLayout::kSample + LegendLayout::kGap + text_w + LegendLayout::kPad;
    const double h = 2 * LegendLayout::kPad + out.row_h * static_cast<double>(out.entries.size());
    const PixelRect& b = L.box;
    double x = b.right() - kLegendInset - w, y = b.y + kLegendInset;  // northeast, and "best"
    if (lg.is("Location", "northwest") || lg.is("Location", "southwest")) x = b.x + kLegendInset;
    if (lg.is("Location", "southwest") || lg.is("Location", "southeast")) y = b.bottom() - kLegendInset - h;
    out.frame = {x, y, w, h};
    return out;
}

std::vector<ScreenBox> occupied_boxes(Handle ax, const AxesLayout& L, double fig_h) {
    std::vector<ScreenBox> out;
    const Object* a = lookup(ax);
    if (!a) return out;
    const std::array<double, 12> m = data_to_pixels(*a, L);
    for (Handle h : a->children) {
        const Object* o = lookup(h);
        if (!o || !o->on("Visible")) continue;
        if (o->type == ObjectType::Text) {
            if (const auto box = text_object_box(*o, L, m, fig_h)) out.push_back(*box);
        } else if (o->type == ObjectType::Legend) {
            if (const auto lg = legend_layout(*o, L)) out.push_back(upright(lg->frame));
        }
    }
    return out;
}

}  // namespace cw::gfx
