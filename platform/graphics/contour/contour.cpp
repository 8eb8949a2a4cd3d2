#include "platform/graphics/contour/contour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace cw {

namespace {

// Vertex positions of the grid: plain (x = column, y = row) or curvilinear.
struct GridPositions {
    const Matrix* X = nullptr;  // null: plain grid
    const Matrix* Y = nullptr;
    int cols = 0;

    double x(int v) const { return X ? X->data[v] : v % cols + 1; }
    double y(int v) const { return Y ? Y->data[v] : v / cols + 1; }
    bool valid(int v) const { return !X || (std::isfinite(X->data[v]) && std::isfinite(Y->data[v])); }
};

// Marching squares over one field, level by level.
//
// Edges are numbered: horizontal edge (i, j) joins vertices (i, j) and (i, j + 1), number
// i * (cols - 1) + j; vertical edge (i, j) joins (i, j) and (i + 1, j), number
// nh + i * cols + j. Cell (i, j) has the corners a = (i, j), b = (i, j + 1),
// c = (i + 1, j + 1), d = (i + 1, j) and the sides 0 = a-b, 1 = b-c, 2 = d-c, 3 = a-d.
class Tracer {
public:
    Tracer(const Matrix& Z, const GridPositions& pos)
        : Z_(Z), pos_(pos), rows_(Z.rows), cols_(Z.cols), nh_(rows_ * (cols_ - 1)),
          nedges_(nh_ + (rows_ - 1) * cols_) {
        cell_ok_.assign(static_cast<size_t>(rows_ - 1) * (cols_ - 1), 0);
        std::vector<uint8_t> vertex_ok(Z.size());
        for (size_t v = 0; v < Z.size(); ++v)
            vertex_ok[v] = std::isfinite(Z.data[v]) && pos_.valid(static_cast<int>(v));
        for (int i = 0; i + 1 < rows_; ++i)
            for (int j = 0; j + 1 < cols_; ++j) {
                const int a = i * cols_ + j;
                cell_ok_[cell(i, j)] = vertex_ok[a] && vertex_ok[a + 1] && vertex_ok[a + cols_] &&
                                       vertex_ok[a + cols_ + 1];
            }
        used_.resize(nedges_);
        above_.resize(Z.size());
    }

    void trace_level(double level, std::vector<ContourPiece>& out) {
        level_ = level;
        for (size_t v = 0; v < Z_.size(); ++v) above_[v] = Z_.data[v] >= level;
        std::fill(used_.begin(), used_.end(), 0);
        // Lines that end (at the grid's border or at a NaN cell) first, from one end...
        for (int e = 0; e < nedges_; ++e) {
            if (used_[e] || !crossed(e)) continue;
            int cells[2];
            const int n = valid_cells(e, cells);
            if (n == 1) emit(trace(e, cells[0]), out);
        }
        // ...then the closed ones.
        for (int e = 0; e < nedges_; ++e) {
            if (used_[e] || !crossed(e)) continue;
            int cells[2];
            if (valid_cells(e, cells) == 2) emit(trace(e, cells[0]), out);
        }
    }

private:
    int cell(int i, int j) const { return i * (cols_ - 1) + j; }

    void ends(int e, int& p, int& q) const {
        if (e < nh_) {
            p = e / (cols_ - 1) * cols_ + e % (cols_ - 1);
            q = p + 1;
        } else {
            p = e - nh_;
            q = p + cols_;
        }
    }

    bool crossed(int e) const {
        int p, q;
        ends(e, p, q);
        return above_[p] != above_[q];
    }

    // The valid cells on either side of edge e; returns how many.
    int valid_cells(int e, int cells[2]) const {
        int n = 0;
        if (e < nh_) {
            const int i = e / (cols_ - 1), j = e % (cols_ - 1);
            if (i > 0 && cell_ok_[cell(i - 1, j)]) cells[n++] = cell(i - 1, j);
            if (i + 1 < rows_ && cell_ok_[cell(i, j)]) cells[n++] = cell(i, j);
        } else {
            const int i = (e - nh_) / cols_, j = (e - nh_) % cols_;
            if (j > 0 && cell_ok_[cell(i, j - 1)]) cells[n++] = cell(i, j - 1);
            if (j + 1 < cols_ && cell_ok_[cell(i, j)]) cells[n++] = cell(i, j);
        }
        return n;
    }

    // Edge number of side s of cell c.
    int side_edge(int c, int s) const {
        const int i = c / (cols_ - 1), j = c % (cols_ - 1);
        switch (s) {
            case 0: return i * (cols_ - 1) + j;
            case 1: return nh_ + i * cols_ + j + 1;
            case 2: return (i + 1) * (cols_ - 1) + j;
            default: return nh_ + i * cols_ + j;
        }
    }

    // The side through which the line that enters cell c by side s leaves it.
    int exit_side(int c, int s) const {
        int crossed_sides[4], n = 0;
        for (int k = 0; k < 4; ++k)
            if (k != s && crossed(side_edge(c, k))) crossed_sides[n++] = k;
        if (n == 1) return crossed_sides[0];
        // Saddle: a and c on one side of the level, b and d on the other.
        const int i = c / (cols_ - 1), j = c % (cols_ - 1);
        const int a = i * cols_ + j;
        const double centre =
            (Z_.data[a] + Z_.data[a + 1] + Z_.data[a + cols_] + Z_.data[a + cols_ + 1]) / 4;
        if ((centre >= level_) == static_cast<bool>(above_[a])) {
            // a and c joined through the middle: the lines cut off the corners b and d
            static constexpr int pair[4] = {1, 0, 3, 2};
            return pair[s];
        }
        static constexpr int pair[4] = {3, 2, 1, 0};  // cut off a and c
        return pair[s];
    }

    void push_point(int e, ContourPiece& piece) const {
        int p, q;
        ends(e, p, q);
        const double zp = Z_.data[p], zq = Z_.data[q];
        const double t = (level_ - zp) / (zq - zp);
        const double xp = pos_.x(p), yp = pos_.y(p);
        piece.x.push_back(xp + t * (pos_.x(q) - xp));
        piece.y.push_back(yp + t * (pos_.y(q) - yp));
    }

    ContourPiece trace(int start, int c) {
        ContourPiece piece;
        piece.level = level_;
        used_[start] = 1;
        push_point(start, piece);
        int e = start;
        for (;;) {
            int s = 0;
            while (side_edge(c, s) != e) ++s;
            const int next = side_edge(c, exit_side(c, s));
            push_point(next, piece);
            if (next == start) {
                piece.closed = true;
                break;
            }
            if (used_[next]) break;  // cannot happen on a consistent grid; never loop
            used_[next] = 1;
            int cells[2];
            const int n = valid_cells(next, cells);
            if (n < 2) break;  // the line ends here
            c = cells[0] == c ? cells[1] : cells[0];
            e = next;
        }
        return piece;
    }

    // Drops repeated vertices (a level through a sample puts one point on two edges) and
    // lines that shrink to a point.
    static void emit(ContourPiece piece, std::vector<ContourPiece>& out) {
        size_t k = 0;
        for (size_t i = 0; i < piece.x.size(); ++i) {
            if (k > 0 && piece.x[i] == piece.x[k - 1] && piece.y[i] == piece.y[k - 1]) continue;
            piece.x[k] = piece.x[i];
            piece.y[k] = piece.y[i];
            ++k;
        }
        piece.x.resize(k);
        piece.y.resize(k);
        if (piece.closed && k < 4) return;  // a closed line needs a triangle at least
        if (k < 2) return;
        out.push_back(std::move(piece));
    }

    const Matrix& Z_;
    GridPositions pos_;
    const int rows_, cols_, nh_, nedges_;
    std::vector<uint8_t> cell_ok_, used_, above_;
    double level_ = 0;
};

std::vector<double> sorted_levels(const Matrix& Z, const std::vector<double>& levels) {
    std::vector<double> out;
    if (levels.empty()) return auto_contour_levels(Z);
    for (double v : levels)
        if (!std::isnan(v)) out.push_back(v);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

ContourLines trace_all(const Matrix& Z, const GridPositions& pos,
                       const std::vector<double>& levels) {
    ContourLines lines;
    lines.levels = sorted_levels(Z, levels);
    if (Z.chans == 1 && Z.rows >= 2 && Z.cols >= 2) {
        Tracer tracer(Z, pos);
        for (double level : lines.levels) tracer.trace_level(level, lines.pieces);
    }
    lines.matrix = contour_matrix(lines.pieces);
    return lines;
}

// k * mantissa * 10^exponent as the double nearest to that decimal.
double decimal(long long k, long long mantissa, int exponent) {
    const double m = static_cast<double>(k * mantissa);
    return exponent >= 0 ? m * std::pow(10.0, exponent) : m / std::pow(10.0, -exponent);
}

}  // namespace

std::vector<double> auto_contour_levels(const Matrix& Z) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double v : Z.data)
        if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    if (!(hi > lo) || !std::isfinite(hi - lo)) return {};
    // The smallest round step that leaves at most ten steps across the range.
    const double raw = (hi - lo) / 10;
    int exponent = static_cast<int>(std::floor(std::log10(raw))) - 1;
    long long mantissa = 0;  // the step is mantissa * 10^exponent
    for (long long m : {10, 20, 25, 50, 100}) {
        if (decimal(1, m, exponent) >= raw * (1 - 1e-12)) {
            mantissa = m;
            break;
        }
    }
    if (mantissa == 0) mantissa = 100;
    const double step = decimal(1, mantissa, exponent);
    std::vector<double> levels;
    if (std::fabs(lo / step) > 1e15 || std::fabs(hi / step) > 1e15) {
        // a tiny range far from zero: no round numbers to be had, split it evenly
        for (int k = 1; k < 10; ++k) levels.push_back(lo + (hi - lo) * k / 10);
        return levels;
    }
    // A level that equals an extreme of the data up to rounding would trace the rounding
    // noise along the data's rim: such levels count as outside.
    const double margin = step * 1e-9;
    for (auto k = static_cast<long long>(std::floor(lo / step)); ; ++k) {
        const double v = decimal(k, mantissa, exponent);
        if (v >= hi - margin) break;
        if (v > lo + margin) levels.push_back(v);
    }
    return levels;
}

ContourLines contours(const Matrix& Z, const std::vector<double>& levels) {
    return trace_all(Z, GridPositions{nullptr, nullptr, Z.cols}, levels);
}

ContourLines contours(const Matrix& X, const Matrix& Y, const Matrix& Z,
                      const std::vector<double>& levels) {
    if (!X.same_shape(Z) || !Y.same_shape(Z)) {
        ContourLines none;
        none.levels = sorted_levels(Z, levels);
        none.matrix = contour_matrix({});
        return none;
    }
    return trace_all(Z, GridPositions{&X, &Y, Z.cols}, levels);
}

Matrix contour_matrix(const std::vector<ContourPiece>& pieces) {
    size_t n = 0;
    for (const auto& p : pieces) n += 1 + p.size();
    Matrix C(2, static_cast<int>(n), 1);
    int col = 0;
    for (const auto& p : pieces) {
        C(0, col) = p.level;
        C(1, col) = static_cast<double>(p.size());
        ++col;
        for (size_t i = 0; i < p.size(); ++i, ++col) {
            C(0, col) = p.x[i];
            C(1, col) = p.y[i];
        }
    }
    return C;
}

std::optional<std::vector<ContourPiece>> parse_contour_matrix(const Matrix& C) {
    std::vector<ContourPiece> pieces;
    if (C.empty()) return pieces;
    if (C.rows != 2 || C.chans != 1) return std::nullopt;
    for (int col = 0; col < C.cols;) {
        const double count = C(1, col);
        if (!(count >= 0) || count != std::floor(count) || count > C.cols - col - 1)
            return std::nullopt;
        ContourPiece p;
        p.level = C(0, col++);
        const int n = static_cast<int>(count);
        for (int i = 0; i < n; ++i, ++col) {
            p.x.push_back(C(0, col));
            p.y.push_back(C(1, col));
        }
        p.closed = n > 2 && p.x.front() == p.x.back() && p.y.front() == p.y.back();
        pieces.push_back(std::move(p));
    }
    return pieces;
}

std::vector<double> level_colour_positions(const std::vector<ContourPiece>& pieces) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& p : pieces) lo = std::min(lo, p.level), hi = std::max(hi, p.level);
    std::vector<double> out;
    out.reserve(pieces.size());
    for (const auto& p : pieces) out.push_back(hi > lo ? (p.level - lo) / (hi - lo) : 0.5);
    return out;
}

std::vector<ContourPiece3> at_level_height(const std::vector<ContourPiece>& pieces) {
    std::vector<ContourPiece3> out;
    out.reserve(pieces.size());
    for (const auto& p : pieces)
        out.push_back({p.level, p.x, p.y, std::vector<double>(p.size(), p.level), p.closed});
    return out;
}

std::vector<ContourPiece3> at_height(const std::vector<ContourPiece>& pieces, double z) {
    std::vector<ContourPiece3> out;
    out.reserve(pieces.size());
    for (const auto& p : pieces)
        out.push_back({p.level, p.x, p.y, std::vector<double>(p.size(), z), p.closed});
    return out;
}

}  // namespace cw
