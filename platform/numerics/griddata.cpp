#include "platform/numerics/griddata.h"

#include <libqhull_r/libqhull_r.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>

#include "platform/core/log.h"
#include "platform/core/parallel.h"
#include "platform/numerics/geometry.h"

namespace cw {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Twice the signed area of (p, q, r): positive when r lies left of p -> q.
double orient(double px, double py, double qx, double qy, double rx, double ry) {
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
}

// Qhull's messages go into memory instead of stderr; the first line is kept for the caller.
class MessageSink {
public:
    MessageSink() : file_(open_memstream(&buf_, &len_)) {}
    ~MessageSink() {
        if (file_) std::fclose(file_);
        std::free(buf_);
    }
    MessageSink(const MessageSink&) = delete;
    MessageSink& operator=(const MessageSink&) = delete;
    FILE* file() const { return file_; }
    std::string first_line() {
        if (!file_) return {};
        std::fflush(file_);
        std::string text(buf_ ? buf_ : "", len_);
        const size_t start = text.find_first_not_of(" \n");
        if (start == std::string::npos) return {};
        return text.substr(start, text.find('\n', start) - start);
    }

private:
    char* buf_ = nullptr;
    size_t len_ = 0;
    FILE* file_;
};

// Exact copies of a point share one entry; NaN coordinates are dropped.
struct MergedPoints {
    std::vector<double> x, y, v;
    size_t duplicates = 0;  // points folded into an earlier one
};

MergedPoints merge_duplicates(const std::vector<double>& x, const std::vector<double>& y,
                              const std::vector<double>& v) {
    std::vector<size_t> order;
    order.reserve(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        if (!std::isnan(x[i]) && !std::isnan(y[i])) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]);
    });
    MergedPoints m;
    for (size_t k = 0; k < order.size();) {
        size_t e = k + 1;
        double sum = v[order[k]];
        while (e < order.size() && x[order[e]] == x[order[k]] && y[order[e]] == y[order[k]])
            sum += v[order[e++]];
        m.x.push_back(x[order[k]]);
        m.y.push_back(y[order[k]]);
        m.v.push_back(sum / static_cast<double>(e - k));
        m.duplicates += e - k - 1;
        k = e;
    }
    return m;
}

// True when the points lie on one line, relative to their spread.
bool collinear(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    if (n < 3) return true;
    size_t far = 0;
    double best = 0;
    for (size_t i = 1; i < n; ++i) {
        const double d = std::hypot(x[i] - x[0], y[i] - y[0]);
        if (d > best) best = d, far = i;
    }
    if (best == 0) return true;
    for (size_t i = 1; i < n; ++i)
        if (std::fabs(orient(x[0], y[0], x[far], y[far], x[i], y[i])) / best > 1e-12 * best)
            return false;
    return true;
}

void link_neighbours(Triangulation& t) {
    struct EdgeRef {
        uint64_t key;
        int slot;  // triangle * 3 + the corner the edge faces
    };
    std::vector<EdgeRef> edges;
    edges.reserve(t.triangles.size() * 3);
    for (size_t i = 0; i < t.triangles.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const auto a = static_cast<uint32_t>(t.triangles[i][(k + 1) % 3]);
            const auto b = static_cast<uint32_t>(t.triangles[i][(k + 2) % 3]);
            edges.push_back({(uint64_t{std::min(a, b)} << 32) | std::max(a, b),
                             static_cast<int>(i * 3 + k)});
        }
    std::sort(edges.begin(), edges.end(),
              [](const EdgeRef& a, const EdgeRef& b) { return a.key < b.key; });
    t.neighbours.assign(t.triangles.size(), {-1, -1, -1});
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        if (edges[i].key == edges[i + 1].key) {
            const int s = edges[i].slot, o = edges[i + 1].slot;
            t.neighbours[s / 3][s % 3] = o / 3;
            t.neighbours[o / 3][o % 3] = s / 3;
            ++i;
        }
}

double extent(const Triangulation& t) {
    if (t.x.empty()) return 0;
    const auto [x0, x1] = std::minmax_element(t.x.begin(), t.x.end());
    const auto [y0, y1] = std::minmax_element(t.y.begin(), t.y.end());
    return std::max(*x1 - *x0, *y1 - *y0);
}

// The weights of (px, py) in triangle i, or nullopt when it lies outside by more than tol
// (a distance) or the triangle has no area.
std::optional<TriangleHit> weights_in(const Triangulation& t, int i, double px, double py,
                                      double tol) {
    const auto& c = t.triangles[i];
    const double ax = t.x[c[0]], ay = t.y[c[0]], bx = t.x[c[1]], by = t.y[c[1]];
    const double cx = t.x[c[2]], cy = t.y[c[2]];
    const double area2 = orient(ax, ay, bx, by, cx, cy);
    if (!(area2 > 0)) return std::nullopt;
    const double w0 = orient(bx, by, cx, cy, px, py), w1 = orient(cx, cy, ax, ay, px, py),
                 w2 = orient(ax, ay, bx, by, px, py);
    const double l0 = std::hypot(cx - bx, cy - by), l1 = std::hypot(ax - cx, ay - cy),
                 l2 = std::hypot(bx - ax, by - ay);
    if (w0 < -tol * l0 || w1 < -tol * l1 || w2 < -tol * l2) return std::nullopt;
    return TriangleHit{i, {w0 / area2, w1 / area2, w2 / area2}};
}

}  // namespace

std::optional<Triangulation> delaunay(const std::vector<double>& x, const std::vector<double>& y,
                                      std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<Triangulation> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const size_t n = x.size();
    if (y.size() != n) return fail("x and y differ in length");
    if (n < 3) return fail("fewer than three distinct points");
    if (n > static_cast<size_t>(std::numeric_limits<int>::max() / 3))
        return fail("too many points");
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return fail("a coordinate is not finite");
    if (collinear(x, y)) return fail("the points lie on one line");

    // Centred and scaled to about unit size: the triangulation is the same, Qhull's
    // tolerances work best there.
    const auto [x0, x1] = std::minmax_element(x.begin(), x.end());
    const auto [y0, y1] = std::minmax_element(y.begin(), y.end());
    const double cx = (*x0 + *x1) / 2, cy = (*y0 + *y1) / 2;
    const double scale = std::max(*x1 - *x0, *y1 - *y0);
    std::vector<coordT> coords(2 * n);
    for (size_t i = 0; i < n; ++i) {
        coords[2 * i] = (x[i] - cx) / scale;
        coords[2 * i + 1] = (y[i] - cy) / scale;
    }

    MessageSink messages;
    if (!messages.file()) return fail("no memory for Qhull's messages");
    auto qh_storage = std::make_unique<qhT>();
    qhT* qh = qh_storage.get();
    qh_zero(qh, messages.file());
    // d: Delaunay; Qt: triangles only; Qbb: scale the lifted coordinate; Qc: keep
    // coincident points aside; Qz: a point at infinity for cocircular input such as grids;
    // Q12: accept wide merges instead of failing on near-degenerate input.
    char command[] = "qhull d Qt Qbb Qc Qz Q12";
    const int exitcode = qh_new_qhull(qh, 2, static_cast<int>(n), coords.data(), False, command,
                                      nullptr, messages.file());
    Triangulation t;
    if (exitcode == 0) {
        facetT* facet;
        vertexT *vertex, **vertexp;
        FORALLfacets {
            if (facet->upperdelaunay) continue;
            std::array<int, 3> tri{};
            int k = 0;
            bool ok = true;
            FOREACHvertex_(facet->vertices) {
                const int id = qh_pointid(qh, vertex->point);
                if (k >= 3 || id < 0 || id >= static_cast<int>(n)) {
                    ok = false;
                    break;
                }
                tri[k++] = id;
            }
            if (!ok || k != 3) continue;
            if (orient(x[tri[0]], y[tri[0]], x[tri[1]], y[tri[1]], x[tri[2]], y[tri[2]]) < 0)
                std::swap(tri[1], tri[2]);
            t.triangles.push_back(tri);
        }
    }
    const std::string message = exitcode ? messages.first_line() : std::string();
    qh_freeqhull(qh, !qh_ALL);
    int curlong = 0, totlong = 0;
    qh_memfreeshort(qh, &curlong, &totlong);
    if (exitcode != 0)
        return fail("Qhull failed" + (message.empty() ? std::string() : ": " + message));
    if (t.triangles.empty()) return fail("no triangles");
    t.x = x;
    t.y = y;
    link_neighbours(t);
    return t;
}

namespace {

// tol: how far outside a triangle, relative to the size of the whole set, still counts as in.
std::optional<TriangleHit> locate_within(const Triangulation& t, double px, double py, int* hint,
                                         double tol) {
    const int ntri = static_cast<int>(t.triangles.size());
    if (ntri == 0 || std::isnan(px) || std::isnan(py)) return std::nullopt;
    int cur = hint && *hint >= 0 && *hint < ntri ? *hint : 0;
    // Visibility walk: cross any edge that has the point beyond it. On a Delaunay
    // triangulation this ends; the step limit and the scan below guard against rounding.
    for (int step = 0; step <= ntri; ++step) {
        const auto& c = t.triangles[cur];
        bool moved = false;
        for (int m = 0; m < 3 && !moved; ++m) {
            const int k = (m + step) % 3;  // rotating start: no ping-pong between two edges
            const int p = c[(k + 1) % 3], q = c[(k + 2) % 3];
            const double o = orient(t.x[p], t.y[p], t.x[q], t.y[q], px, py);
            if (o >= 0) continue;
            const int next = t.neighbours[cur][k];
            if (next >= 0) {
                cur = next;
                moved = true;
            } else if (o < -tol * std::hypot(t.x[q] - t.x[p], t.y[q] - t.y[p])) {
                return std::nullopt;  // beyond a hull edge: beyond the hull
            }
        }
        if (moved) continue;
        if (auto hit = weights_in(t, cur, px, py, tol)) {
            if (hint) *hint = cur;
            return hit;
        }
        break;  // a triangle without area: ask every triangle
    }
    for (int i = 0; i < ntri; ++i)
        if (auto hit = weights_in(t, i, px, py, tol)) {
            if (hint) *hint = i;
            return hit;
        }
    return std::nullopt;
}

}  // namespace

std::optional<TriangleHit> locate(const Triangulation& t, double px, double py, int* hint) {
    return locate_within(t, px, py, hint, 1e-12 * extent(t));
}

Matrix interpolate_linear(const Triangulation& t, const std::vector<double>& v, const Matrix& xi,
                          const Matrix& yi) {
    if (v.size() != t.x.size() || !xi.same_shape(yi) || xi.chans > 1) return {};
    Matrix out(xi.rows, xi.cols, xi.chans, kNaN);
    int hint = 0;
    const double tol = 1e-12 * extent(t);
    for (size_t i = 0; i < xi.size(); ++i) {
        const auto hit = locate_within(t, xi.data[i], yi.data[i], &hint, tol);
        if (!hit) continue;
        const auto& c = t.triangles[hit->triangle];
        out.data[i] =
            hit->weights[0] * v[c[0]] + hit->weights[1] * v[c[1]] + hit->weights[2] * v[c[2]];
    }
    return out;
}

namespace {

// Large sets are triangulated in strips side by side, one worker thread each.
constexpr size_t kStripMinPoints = 32768;
// How far a strip reaches beyond its own points, in typical point spacings.
constexpr double kStripMargin = 4;

// The hull of points sorted by x, then y (Andrew's monotone chain): vertex numbers,
// counter-clockwise, collinear points left out.
std::vector<size_t> convex_hull(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = x.size();
    std::vector<size_t> h(2 * n);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        while (k >= 2 && orient(x[h[k - 2]], y[h[k - 2]], x[h[k - 1]], y[h[k - 1]], x[i], y[i]) <= 0) --k;
        h[k++] = i;
    }
    for (size_t i = n - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && orient(x[h[k - 2]], y[h[k - 2]], x[h[k - 1]], y[h[k - 1]], x[i], y[i]) <= 0) --k;
        h[k++] = i;
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// Beyond a hull edge by more than tol (a distance), as locate sees it.
bool beyond_hull(const std::vector<size_t>& hull, const std::vector<double>& x, const std::vector<double>& y,
                 double px, double py, double tol) {
    for (size_t i = 0; i < hull.size(); ++i) {
        const size_t p = hull[i], q = hull[(i + 1) % hull.size()];
        if (orient(x[p], y[p], x[q], y[q], px, py) < -tol * std::hypot(x[q] - x[p], y[q] - y[p])) return true;
    }
    return false;
}

// Centre and radius of the circle through a triangle's corners; nullopt for a
// triangle without area.
struct Circle {
    double cx = 0, cy = 0, r = 0;
};
std::optional<Circle> circumcircle(const Triangulation& t, int i) {
    const auto& c = t.triangles[i];
    const double ax = t.x[c[0]], ay = t.y[c[0]];
    const double bx = t.x[c[1]] - ax, by = t.y[c[1]] - ay, cx = t.x[c[2]] - ax, cy = t.y[c[2]] - ay;
    const double d = 2 * (bx * cy - by * cx);
    if (!(std::fabs(d) > 0)) return std::nullopt;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    return Circle{ax + ux, ay + uy, std::hypot(ux, uy)};
}

// griddata over merged points sorted by x (as merge_duplicates leaves them), in overlapping
// strips triangulated side by side. A query takes the triangle of its strip that holds it when
// the triangle's circumcircle stays clear of the points beyond the strip: no point of the
// whole set then lies in the circle, so the triangle is one of the whole set's Delaunay
// triangles. A strip that cannot settle a query is made again twice as wide for it, until
// it holds every point. nullopt when strips do not pay (one thread) or a strip cannot be
// triangulated.
std::optional<Matrix> griddata_in_strips(const MergedPoints& m, const Matrix& xi, const Matrix& yi) {
    const size_t n = m.x.size();
    const auto strips = static_cast<unsigned>(worker_threads());
    if (strips < 2 || n < kStripMinPoints) return std::nullopt;
    const auto [y0, y1] = std::minmax_element(m.y.begin(), m.y.end());
    const double xspan = m.x.back() - m.x.front(), yspan = *y1 - *y0;
    if (!(xspan > 0 && yspan > 0)) return std::nullopt;
    const double tol = 1e-12 * std::max(xspan, yspan);  // as locate has it for the whole set

    // Strip k holds the queries from cut[k] up to cut[k + 1]. The cuts split the points
    // evenly, moved into the middle of the gap between the queries around them, so that a
    // query stands well inside its strip (queries on a grid have wide gaps between columns).
    std::vector<double> qx;
    for (double v : xi.data)
        if (!std::isnan(v)) qx.push_back(v);
    std::sort(qx.begin(), qx.end());
    qx.erase(std::unique(qx.begin(), qx.end()), qx.end());
    std::vector<double> cut(strips + 1);
    cut[0] = -std::numeric_limits<double>::infinity();
    cut[strips] = std::numeric_limits<double>::infinity();
    for (unsigned k = 1; k < strips; ++k) {
        double c = m.x[n * k / strips];
        const auto above = std::upper_bound(qx.begin(), qx.end(), c);
        if (above != qx.begin() && above != qx.end()) c = (*(above - 1) + *above) / 2;
        cut[k] = std::max(c, cut[k - 1]);
    }

    struct Strip {
        double margin = 0;
        size_t begin = 0, end = 0;  // the points it triangulates, margins included
        std::optional<Triangulation> t;
        std::vector<double> v;
        std::vector<size_t> queries;
        int hint = 0;
    };
    std::vector<Strip> parts(strips);
    const std::vector<size_t> hull = convex_hull(m.x, m.y);
    Matrix out(xi.rows, xi.cols, xi.chans, kNaN);
    for (size_t i = 0; i < xi.size(); ++i) {
        const double px = xi.data[i], py = yi.data[i];
        if (std::isnan(px) || std::isnan(py) || beyond_hull(hull, m.x, m.y, px, py, tol)) continue;
        unsigned k = 0;
        while (k + 1 < strips && px >= cut[k + 1]) ++k;
        parts[k].queries.push_back(i);
    }
    for (Strip& s : parts) s.margin = kStripMargin * std::sqrt(xspan * yspan / static_cast<double>(n));

    // Makes strip k with its margin and settles what it can of its queries; the rest stay.
    auto run = [&](unsigned k) -> bool {
        Strip& s = parts[k];
        s.begin = static_cast<size_t>(std::lower_bound(m.x.begin(), m.x.end(), cut[k] - s.margin) - m.x.begin());
        s.end = static_cast<size_t>(std::upper_bound(m.x.begin(), m.x.end(), cut[k + 1] + s.margin) - m.x.begin());
        const auto b = static_cast<std::ptrdiff_t>(s.begin), e = static_cast<std::ptrdiff_t>(s.end);
        s.t = delaunay({m.x.begin() + b, m.x.begin() + e}, {m.y.begin() + b, m.y.begin() + e});
        if (!s.t) return false;
        s.v.assign(m.v.begin() + b, m.v.begin() + e);
        std::vector<size_t> left;
        for (size_t i : s.queries) {
            const auto hit = locate_within(*s.t, xi.data[i], yi.data[i], &s.hint, tol);
            const auto circle = hit ? circumcircle(*s.t, hit->triangle) : std::nullopt;
            const bool clear = circle && (s.begin == 0 || circle->cx - circle->r > m.x[s.begin - 1]) &&
                               (s.end == n || circle->cx + circle->r < m.x[s.end]);
            if (clear) {
                const auto& c = s.t->triangles[hit->triangle];
                out.data[i] = hit->weights[0] * s.v[c[0]] + hit->weights[1] * s.v[c[1]] +
                              hit->weights[2] * s.v[c[2]];
            } else if (s.begin > 0 || s.end < n) {
                left.push_back(i);
            }
        }
        s.queries = std::move(left);
        s.t.reset();
        return true;
    };
    while (true) {
        std::vector<unsigned> todo;
        for (unsigned k = 0; k < strips; ++k)
            if (!parts[k].queries.empty()) todo.push_back(k);
        if (todo.empty()) return out;
        std::vector<char> made(todo.size(), 0);
        parallel_parts(static_cast<int>(todo.size()), 1, [&](int first, int end) {
            for (int j = first; j < end; ++j) made[static_cast<size_t>(j)] = run(todo[static_cast<size_t>(j)]);
        });
        const bool ok = std::all_of(made.begin(), made.end(), [](char c) { return c != 0; });
        if (!ok) return std::nullopt;
        for (unsigned k : todo) parts[k].margin *= 2;
    }
}

}  // namespace

Matrix griddata(const std::vector<double>& x, const std::vector<double>& y,
                const std::vector<double>& v, const Matrix& xi, const Matrix& yi,
                const GriddataOptions& options) {
    if (y.size() != x.size() || v.size() != x.size() || !xi.same_shape(yi) || xi.chans > 1) {
        log_line("griddata: the data or the query points differ in size");
        return {};
    }
    const MergedPoints m = merge_duplicates(x, y, v);
    if (m.duplicates > 0 && options.warn_duplicates)
        log_line("griddata: duplicate data points merged and their values averaged (" +
                 std::to_string(m.duplicates) + ")");
    if (!collinear(m.x, m.y))
        if (auto z = griddata_in_strips(m, xi, yi)) return *z;
    std::string why;
    const auto tri = m.x.size() < 3 ? std::nullopt : delaunay(m.x, m.y, &why);
    if (!tri) {
        if (m.x.size() < 3) why = "fewer than three distinct points";
        log_line("griddata: " + why + "; no interpolation, all values NaN");
        return Matrix(xi.rows, xi.cols, xi.chans, kNaN);
    }
    return interpolate_linear(*tri, m.v, xi, yi);
}

Matrix griddata_on_grid(const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& v, const std::vector<double>& xg,
                        const std::vector<double>& yg, const GriddataOptions& options) {
    const GridPair g = meshgrid(xg, yg);
    return griddata(x, y, v, g.first, g.second, options);
}

}  // namespace cw
