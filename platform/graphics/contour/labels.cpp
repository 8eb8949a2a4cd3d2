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

}  // namespace

std::string contour_label_text(double level) { return num2str(level); }

InlineLabels place_inline_labels(const std::vector<ContourPiece>& pieces,
                                 const InlineLabelStyle& style) {
    InlineLabels out;
    auto keep_whole = [&](size_t k) {
        out.lines.push_back(pieces[k]);
        out.line_piece.push_back(k);
    };
    const bool usable = std::isfinite(style.px_per_x) && std::isfinite(style.px_per_y) &&
                        style.px_per_x != 0 && style.px_per_y != 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const ContourPiece& p = pieces[k];
        if (!usable || p.size() < 2) {
            keep_whole(k);
            continue;
        }
        const std::vector<double> s =
            arc_lengths(p.x, p.y, nullptr, style.px_per_x, style.px_per_y, 0);
        const double L = s.back();
        const std::string text = contour_label_text(p.level);
        const double text_w = style.text_width_px ? style.text_width_px(text)
                                                  : 7.0 * static_cast<double>(text.size());
        const double gap = text_w + 2 * style.padding_px;
        if (!(L >= 2 * gap) || !(gap > 0)) {
            keep_whole(k);
            continue;
        }
        const double spacing = style.spacing_px > 0 ? style.spacing_px : L;
        const int n = static_cast<int>(
            std::max(1.0, std::min(std::floor(L / spacing), std::floor(L / (2 * gap)))));
        std::vector<double> starts, ends;  // the gaps along the line
        for (int i = 0; i < n; ++i) {
            const double at = (i + 0.5) * L / n;
            const double a = at - gap / 2, b = at + gap / 2;
            starts.push_back(a);
            ends.push_back(b);
            const auto sa = segment_at(s, a), sb = segment_at(s, b), sm = segment_at(s, at);
            const double dx = (lerp_at(p.x, sb) - lerp_at(p.x, sa)) * style.px_per_x;
            const double dy = (lerp_at(p.y, sb) - lerp_at(p.y, sa)) * style.px_per_y;
            double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
            if (angle > 90) angle -= 180;
            if (angle <= -90) angle += 180;
            out.labels.push_back({k, p.level, text, lerp_at(p.x, sm), lerp_at(p.y, sm), angle});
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
            append_part(p, s, 0, starts[0], parts.back());
        }
        for (int i = 0; i + 1 < n; ++i) {
            parts.push_back(start_part());
            append_part(p, s, ends[i], starts[i + 1], parts.back());
        }
        parts.push_back(start_part());
        append_part(p, s, ends[n - 1], L, parts.back());
        if (p.closed) append_part(p, s, 0, starts[0], parts.back());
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

    std::vector<ContourMark> marks;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const ContourPiece3& p = pieces[k];
        if (p.size() < 2 || p.y.size() != p.size() || p.z.size() != p.size()) continue;
        const std::vector<double> s = arc_lengths(p.x, p.y, &p.z, scale[0], scale[1], scale[2]);
        const double L = s.back();
        if (!(L >= style.min_length) || !(L > 0)) continue;
        const double spacing = style.spacing > 0 ? style.spacing : L;
        const int n = static_cast<int>(std::max(1.0, std::floor(L / spacing)));
        const std::string text = contour_label_text(p.level);
        for (int i = 0; i < n; ++i) {
            const auto seg = segment_at(s, (i + 0.5) * L / n);
            marks.push_back({k, p.level, text, lerp_at(p.x, seg), lerp_at(p.y, seg),
                             lerp_at(p.z, seg)});
        }
    }
    return marks;
}

}  // namespace cw
