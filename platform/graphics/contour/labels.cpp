#include "platform/graphics/contour/labels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/numfmt.h"

namespace cw {

namespace {

// Cumulative arc length of a polyline whose vertices are mapped by scales (sx, sy, sz).
std::vector<double> arc_lengths(const std::vector<double>& x, const std::vector<double>& y,
                                const std::vector<double>* z, double sx, double sy, double sz) {
    std::vector<double> s(x.size(), 0.0);
    for (size_t i = 1; i < x.size(); ++i) {
        const double dx = (x[i] - x[i - 1]) * sx, dy = (y[i] - y[i - 1]) * sy;
        const double dz = z ? ((*z)[i] - (*z)[i - 1]) * sz : 0.0;
        s[i] = s[i - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return s;
}

// Segment index i and fraction t of the point at arc length `at` (0 <= at <= s.back()).
std::pair<size_t, double> segment_at(const std::vector<double>& s, double at) {
    auto it = std::upper_bound(s.begin(), s.end(), at);
    size_t i = it == s.begin() ? 0 : static_cast<size_t>(it - s.begin()) - 1;
    i = std::min(i, s.size() - 2);
    const double len = s[i + 1] - s[i];
    return {i, len > 0 ? std::clamp((at - s[i]) / len, 0.0, 1.0) : 0.0};
}

double lerp_at(const std::vector<double>& v, std::pair<size_t, double> seg) {
    return v[seg.first] + seg.second * (v[seg.first + 1] - v[seg.first]);
}

// The part of piece p between arc lengths a < b, appended to `out` (joined to what is there).
void append_part(const ContourPiece& p, const std::vector<double>& s, double a, double b,
                 ContourPiece& out) {
    const auto sa = segment_at(s, a), sb = segment_at(s, b);
    auto add = [&](double x, double y) {
        if (!out.x.empty() && out.x.back() == x && out.y.back() == y) return;
        out.x.push_back(x);
        out.y.push_back(y);
    };
    add(lerp_at(p.x, sa), lerp_at(p.y, sa));
    for (size_t i = sa.first + 1; i <= sb.first; ++i)
        if (s[i] > a && s[i] < b) add(p.x[i], p.y[i]);
    add(lerp_at(p.x, sb), lerp_at(p.y, sb));
}

// Where a line can carry labels, for the placement shared by inline and mark labels.
struct Track {
    double lo = 0, hi = 0;      // where a label's centre may stand, by arc length
    std::vector<double> aims;   // the even steps the labels aim at, one per share of the line
    double share = 0;           // the stretch of line around each aim
    double step = 1;            // between the positions tried
    double min_sep = 0;         // between two labels of the line, along it
    std::function<ScreenBox(double at)> box_at;
};

// The arc positions of each track's labels, in rising order: every track first gets one
// label wherever along it there is room (the shortest tracks choose first, having the fewest
// places), then each share of a long track without a label gets one near its aim.
std::vector<std::vector<double>> choose_positions(const std::vector<Track>& tracks,
                                                  const std::vector<ScreenBox>& obstacles,
                                                  const std::optional<ScreenArea>& area) {
    constexpr double kLabelMargin = 2;     // pixels kept between two labels
    constexpr double kObstacleMargin = 1;  // and between a label and an obstacle
    std::vector<ScreenBox> placed;
    std::vector<std::vector<double>> at(tracks.size());
    auto is_free = [&](const ScreenBox& b) {
        if (!std::isfinite(b.cx) || !std::isfinite(b.cy) || !std::isfinite(b.angle_deg)) return false;
        if (area && !box_inside(b, *area)) return false;
        for (const ScreenBox& o : obstacles)
            if (boxes_meet(b, o, kObstacleMargin)) return false;
        for (const ScreenBox& o : placed)
            if (boxes_meet(b, o, kLabelMargin)) return false;
        return true;
    };
    // Positions from `aim` outwards within [a, b], nearest first; the first free one is taken.
    auto take_near = [&](size_t k, double aim, double a, double b) {
        const Track& t = tracks[k];
        a = std::max(a, t.lo);
        b = std::min(b, t.hi);
        if (!(a <= b) || !(t.step > 0)) return;
        aim = std::clamp(aim, a, b);
        for (int i = 0;; ++i) {
            bool inside = false;
            for (const double sign : {1.0, -1.0}) {
                if (i == 0 && sign < 0) continue;
                const double s = aim + sign * i * t.step;
                if (s < a || s > b) continue;
                inside = true;
                bool apart = true;
                for (double other : at[k]) apart = apart && std::abs(s - other) >= t.min_sep;
                if (!apart) continue;
                const ScreenBox box = t.box_at(s);
                if (!is_free(box)) continue;
                placed.push_back(box);
                at[k].push_back(s);
                return;
            }
            if (!inside) return;
        }
    };
    std::vector<size_t> order;
    for (size_t k = 0; k < tracks.size(); ++k)
        if (!tracks[k].aims.empty()) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return tracks[a].hi - tracks[a].lo < tracks[b].hi - tracks[b].lo;
    });
    for (size_t k : order) take_near(k, tracks[k].aims.front(), tracks[k].lo, tracks[k].hi);
    for (size_t k = 0; k < tracks.size(); ++k) {
        const Track& t = tracks[k];
        for (double aim : t.aims) {
            const double a = aim - t.share / 2, b = aim + t.share / 2;
            bool served = false;
            for (double s : at[k]) served = served || (s >= a && s < b);
            if (!served) take_near(k, aim, a, b);
        }
        std::sort(at[k].begin(), at[k].end());
    }
    return at;
}

// The label's text width: measured by the caller, or 7 px a character.
double text_width(const std::function<double(const std::string&)>& measure, const std::string& text) {
    return measure ? measure(text) : 7.0 * static_cast<double>(text.size());
}

}  // namespace

std::array<std::array<double, 2>, 4> ScreenBox::corners() const {
    const double a = angle_deg * std::numbers::pi / 180;
    const double ux = std::cos(a) * w / 2, uy = -std::sin(a) * w / 2;  // along the text
    const double vx = std::sin(a) * h / 2, vy = std::cos(a) * h / 2;   // down the text
    return {{{cx - ux - vx, cy - uy - vy},
             {cx + ux - vx, cy + uy - vy},
             {cx + ux + vx, cy + uy + vy},
             {cx - ux + vx, cy - uy + vy}}};
}

bool boxes_meet(const ScreenBox& a, const ScreenBox& b, double margin) {
    const double ra = a.angle_deg * std::numbers::pi / 180, rb = b.angle_deg * std::numbers::pi / 180;
    const double ca = std::cos(ra), sa = std::sin(ra), cb = std::cos(rb), sb = std::sin(rb);
    const double dx = b.cx - a.cx, dy = b.cy - a.cy;
    // upright bounds first: most pairs lie far apart
    const double ax = a.w / 2 * std::abs(ca) + a.h / 2 * std::abs(sa);
    const double ay = a.w / 2 * std::abs(sa) + a.h / 2 * std::abs(ca);
    const double bx = b.w / 2 * std::abs(cb) + b.h / 2 * std::abs(sb);
    const double by = b.w / 2 * std::abs(sb) + b.h / 2 * std::abs(cb);
    if (std::abs(dx) >= ax + bx + margin || std::abs(dy) >= ay + by + margin) return false;
    // separating axes: the sides of both boxes
    const std::array<double, 2> axes[4] = {{ca, -sa}, {sa, ca}, {cb, -sb}, {sb, cb}};
    for (const auto& n : axes) {
        const double pa = a.w / 2 * std::abs(ca * n[0] - sa * n[1]) + a.h / 2 * std::abs(sa * n[0] + ca * n[1]);
        const double pb = b.w / 2 * std::abs(cb * n[0] - sb * n[1]) + b.h / 2 * std::abs(sb * n[0] + cb * n[1]);
        if (std::abs(dx * n[0] + dy * n[1]) >= pa + pb + margin) return false;
    }
    return true;
}

bool box_inside(const ScreenBox& b, const ScreenArea& area) {
    for (const auto& c : b.corners())
        if (!(c[0] >= area.left && c[0] <= area.right && c[1] >= area.top && c[1] <= area.bottom)) return false;
    return true;
}

std::string contour_label_text(double level) { return num2str(level); }

InlineLabels place_inline_labels(const std::vector<ContourPiece>& pieces,
                                 const InlineLabelStyle& style) {
    InlineLabels out;
    const bool usable = std::isfinite(style.px_per_x) && std::isfinite(style.px_per_y) &&
                        style.px_per_x != 0 && style.px_per_y != 0;
    // The labels' tracks: one per piece, empty for a piece too short to carry a label.
    std::vector<std::vector<double>> arcs(pieces.size());
    std::vector<std::string> texts(pieces.size());
    std::vector<double> gaps(pieces.size(), 0);
    std::vector<Track> tracks(pieces.size());
    for (size_t k = 0; usable && k < pieces.size(); ++k) {
        const ContourPiece& p = pieces[k];
        if (p.size() < 2) continue;
        arcs[k] = arc_lengths(p.x, p.y, nullptr, style.px_per_x, style.px_per_y, 0);
        const std::vector<double>& s = arcs[k];
        const double L = s.back();
        texts[k] = contour_label_text(p.level);
        const double text_w = text_width(style.text_width_px, texts[k]);
        const double gap = text_w + 2 * style.padding_px;
        gaps[k] = gap;
        if (!(L >= 2 * gap) || !(gap > 0)) continue;
        const double spacing = style.spacing_px > 0 ? style.spacing_px : L;
        const int n = static_cast<int>(
            std::max(1.0, std::min(std::floor(L / spacing), std::floor(L / (2 * gap)))));
        Track& t = tracks[k];
        for (int i = 0; i < n; ++i) t.aims.push_back((i + 0.5) * L / n);
        t.share = L / n;
        t.lo = gap / 2;
        t.hi = L - gap / 2;
        t.step = std::clamp(gap / 4, 2.0, 8.0);
        t.min_sep = 2 * gap;
        t.box_at = [&p, &s, gap, text_w, &style](double at) {
            const auto sa = segment_at(s, at - gap / 2), sb = segment_at(s, at + gap / 2), sm = segment_at(s, at);
            const double dx = (lerp_at(p.x, sb) - lerp_at(p.x, sa)) * style.px_per_x;
            const double dy = (lerp_at(p.y, sb) - lerp_at(p.y, sa)) * style.px_per_y;
            double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
            if (angle > 90) angle -= 180;
            if (angle <= -90) angle += 180;
            return ScreenBox{style.x0_px + lerp_at(p.x, sm) * style.px_per_x,
                             style.y0_px - lerp_at(p.y, sm) * style.px_per_y, text_w,
                             style.text_height_px, angle};
        };
    }
    const std::vector<std::vector<double>> chosen = choose_positions(tracks, style.obstacles, style.area);

    for (size_t k = 0; k < pieces.size(); ++k) {
        const ContourPiece& p = pieces[k];
        const std::vector<double>& at = chosen[k];
        if (at.empty()) {
            out.lines.push_back(p);
            out.line_piece.push_back(k);
            continue;
        }
        const std::vector<double>& s = arcs[k];
        const double L = s.back(), gap = gaps[k];
        for (double a : at) {
            const auto sm = segment_at(s, a);
            const ScreenBox box = tracks[k].box_at(a);
            out.labels.push_back({k, p.level, texts[k], lerp_at(p.x, sm), lerp_at(p.y, sm), box.angle_deg, box});
        }
        // The visible parts between the gaps; a closed line's last part runs on into its first.
        auto start_part = [&]() {
            ContourPiece part;
            part.level = p.level;
            return part;
        };
        std::vector<ContourPiece> parts;
        if (!p.closed) {
            parts.push_back(start_part());
            append_part(p, s, 0, at.front() - gap / 2, parts.back());
        }
        for (size_t i = 0; i + 1 < at.size(); ++i) {
            parts.push_back(start_part());
            append_part(p, s, at[i] + gap / 2, at[i + 1] - gap / 2, parts.back());
        }
        parts.push_back(start_part());
        append_part(p, s, at.back() + gap / 2, L, parts.back());
        if (p.closed) append_part(p, s, 0, at.front() - gap / 2, parts.back());
        for (auto& part : parts)
            if (part.size() >= 2) {
                out.lines.push_back(std::move(part));
                out.line_piece.push_back(k);
            }
    }
    return out;
}

std::vector<ContourMark> place_mark_labels(const std::vector<ContourPiece3>& pieces,
                                           const MarkLabelStyle& style) {
    // Each axis's range over all pieces becomes 1.
    double lo[3], hi[3];
    std::fill(lo, lo + 3, std::numeric_limits<double>::infinity());
    std::fill(hi, hi + 3, -std::numeric_limits<double>::infinity());
    for (const auto& p : pieces)
        for (size_t i = 0; i < p.size(); ++i) {
            const double v[3] = {p.x[i], p.y[i], p.z[i]};
            for (int a = 0; a < 3; ++a)
                if (std::isfinite(v[a])) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
        }
    double scale[3];
    for (int a = 0; a < 3; ++a) scale[a] = hi[a] > lo[a] ? 1 / (hi[a] - lo[a]) : 0;

    std::vector<std::vector<double>> arcs(pieces.size());
    std::vector<std::string> texts(pieces.size());
    std::vector<Track> tracks(pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
        const ContourPiece3& p = pieces[k];
        if (p.size() < 2 || p.y.size() != p.size() || p.z.size() != p.size()) continue;
        arcs[k] = arc_lengths(p.x, p.y, &p.z, scale[0], scale[1], scale[2]);
        const std::vector<double>& s = arcs[k];
        const double L = s.back();
        if (!(L >= style.min_length) || !(L > 0)) continue;
        const double spacing = style.spacing > 0 ? style.spacing : L;
        const int n = static_cast<int>(std::max(1.0, std::floor(L / spacing)));
        texts[k] = contour_label_text(p.level);
        Track& t = tracks[k];
        for (int i = 0; i < n; ++i) t.aims.push_back((i + 0.5) * L / n);
        t.share = L / n;
        t.lo = 0;
        t.hi = L;
        t.step = 0.004;  // of the extent: a few pixels on screen
        t.min_sep = t.share / 2;
        const double w = text_width(style.text_width_px, texts[k]), m = style.mark_px / 2;
        t.box_at = [&p, &s, w, m, &style](double at) {
            const auto seg = segment_at(s, at);
            const std::array<double, 2> c = style.to_screen(lerp_at(p.x, seg), lerp_at(p.y, seg), lerp_at(p.z, seg));
            // the mark about its point, the text right of it and above
            const double left = c[0] - m, right = c[0] + std::max(w, m);
            const double top = c[1] - std::max(style.text_height_px, m), bottom = c[1] + m;
            return ScreenBox{(left + right) / 2, (top + bottom) / 2, right - left, bottom - top, 0};
        };
    }
    std::vector<std::vector<double>> chosen;
    if (style.to_screen) {
        chosen = choose_positions(tracks, style.obstacles, style.area);
    } else {
        for (const Track& t : tracks) chosen.push_back(t.aims);
    }

    std::vector<ContourMark> marks;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const ContourPiece3& p = pieces[k];
        for (double at : chosen[k]) {
            const auto seg = segment_at(arcs[k], at);
            marks.push_back({k, p.level, texts[k], lerp_at(p.x, seg), lerp_at(p.y, seg), lerp_at(p.z, seg),
                             style.to_screen ? tracks[k].box_at(at) : ScreenBox{}});
        }
    }
    return marks;
}

}  // namespace cw
