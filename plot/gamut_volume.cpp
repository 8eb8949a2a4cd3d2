#include "plot/gamut_volume.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <numbers>

#include "platform/core/numfmt.h"
#include "platform/numerics/geometry.h"
#include "platform/numerics/griddata.h"

namespace cw {

namespace {

constexpr double kPi = std::numbers::pi;

// Distances below this (L*a*b* units) count as no distance: the gamut is one point.
constexpr double kCollapsed = 1e-6;
constexpr double kNudge = 1e-6;  // bins
// A spread below this (standard deviation in L*a*b* units) across a direction is no depth: the
// colours of a grey output lie on the grey axis but for the rounding of the transforms.
constexpr double kThin = 0.05;

// How many directions the colours spread in (0 to 3): the principal spreads of the samples
// (square roots of their covariance's eigenvalues) of kThin or more.
int spread_directions(const ColorArray& lab, const double centre[3]) {
    double c[3][3] = {};
    const size_t n = static_cast<size_t>(lab.pixels());
    for (size_t i = 0; i < n; ++i) {
        const double* p = lab.pixel(i);
        const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[j][k] += d[j] * d[k] / static_cast<double>(n);
    }
    // The eigenvalues of the symmetric matrix in closed form (trigonometric solution).
    double e[3];
    const double off = c[0][1] * c[0][1] + c[0][2] * c[0][2] + c[1][2] * c[1][2];
    if (off == 0) {
        for (int j = 0; j < 3; ++j) e[j] = c[j][j];
    } else {
        const double q = (c[0][0] + c[1][1] + c[2][2]) / 3;
        const double p2 = (c[0][0] - q) * (c[0][0] - q) + (c[1][1] - q) * (c[1][1] - q) +
                          (c[2][2] - q) * (c[2][2] - q) + 2 * off;
        const double p = std::sqrt(p2 / 6);
        double b[3][3];
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) b[j][k] = (c[j][k] - (j == k ? q : 0)) / p;
        const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                           b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                           b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
        const double phi = std::acos(std::clamp(det / 2, -1.0, 1.0)) / 3;
        e[0] = q + 2 * p * std::cos(phi);
        e[2] = q + 2 * p * std::cos(phi + 2 * kPi / 3);
        e[1] = 3 * q - e[0] - e[2];
    }
    int spread = 0;
    for (const double v : e) spread += std::sqrt(std::max(v, 0.0)) >= kThin ? 1 : 0;
    return spread;
}

// Direction bins with samples: bin numbers from 1 (x azimuth, y elevation) and mean radius.
struct Bins {
    std::vector<double> x, y, r;
};

// True when the bins span an area: three of them not on one line. Bin numbers are whole
// numbers, so the test is exact.
bool span_area(const Bins& b) {
    const size_t n = b.x.size();
    size_t k = 1;
    while (k < n && b.x[k] == b.x[0] && b.y[k] == b.y[0]) ++k;
    if (k >= n) return false;
    const double dx = b.x[k] - b.x[0], dy = b.y[k] - b.y[0];
    for (size_t i = k + 1; i < n; ++i)
        if (dx * (b.y[i] - b.y[0]) - dy * (b.x[i] - b.x[0]) != 0) return true;
    return false;
}

// A redraw asks again for the volume of an unchanged gamut (the other box's, or both after a
// change that moves neither): the latest estimates are kept with their samples.
struct KeptVolume {
    ColorArray lab;
    GamutVolume volume;
};
constexpr size_t kKeptVolumes = 4;
std::mutex g_kept_mutex;
std::deque<KeptVolume> g_kept;  // most recent first

bool same_values(const ColorArray& a, const ColorArray& b) {
    return a.same_shape(b) && std::memcmp(a.data.data(), b.data.data(), a.size() * sizeof(double)) == 0;
}

GamutVolume estimate_volume(const ColorArray& lab);

}  // namespace

GamutVolume gamut_volume(const ColorArray& lab) {
    {
        std::lock_guard lock(g_kept_mutex);
        for (const KeptVolume& k : g_kept)
            if (same_values(k.lab, lab)) return k.volume;
    }
    GamutVolume v = estimate_volume(lab);
    std::lock_guard lock(g_kept_mutex);
    g_kept.push_front({lab, v});
    if (g_kept.size() > kKeptVolumes) g_kept.pop_back();
    return v;
}

void forget_gamut_volumes() {
    std::lock_guard lock(g_kept_mutex);
    g_kept.clear();
}

namespace {

GamutVolume estimate_volume(const ColorArray& lab) {
    const int n = lab.rows;
    if (lab.empty() || lab.chans < 3 || n < 3) return {std::nullopt, "too few samples", {}};
    const size_t npts = static_cast<size_t>(lab.pixels());
    double cL = 0, ca = 0, cb = 0;
    for (size_t i = 0; i < npts; ++i) {
        const double* p = lab.pixel(i);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return {std::nullopt, "samples without a colour", {}};
        cL += p[0];
        ca += p[1];
        cb += p[2];
    }
    cL /= static_cast<double>(npts);
    ca /= static_cast<double>(npts);
    cb /= static_cast<double>(npts);

    const int nang = n - 1;
    const double ft = nang / kPi, dpha = kPi / nang, dtha = 2 * kPi / nang;
    // Azimuth bins 0..nang-1: the bin at +pi is the one at -pi, counted once. Elevation bins
    // 0..nang from pole to pole.
    const int naz = nang, nel = nang + 1;
    std::vector<double> sum(static_cast<size_t>(naz) * nel, 0.0), count(sum.size(), 0.0);
    double rmax = 0;
    for (size_t i = 0; i < npts; ++i) {
        const double* p = lab.pixel(i);
        const SphericalCoords s = cart2sph(p[1] - ca, p[2] - cb, p[0] - cL);
        const int e = std::clamp(static_cast<int>(round_half_away(ft * (s.elevation + kPi / 2))), 0, nang);
        int a = std::clamp(static_cast<int>(round_half_away(ft * (s.azimuth + kPi) / 2)), 0, nang);
        if (a == nang) a = 0;
        const size_t k = static_cast<size_t>(e) * naz + a;
        sum[k] += s.r;
        count[k] += 1;
        rmax = std::max(rmax, s.r);
    }
    if (rmax <= kCollapsed) return {std::nullopt, "its colours collapse to one point", {}};
    const double centre[3] = {cL, ca, cb};
    const int spread = spread_directions(lab, centre);
    if (spread == 0) return {std::nullopt, "its colours collapse to one point", {}};
    if (spread == 1) return {0.0, "its colours lie on a line", "a line"};
    if (spread == 2) return {0.0, "its colours lie in a plane", "flat"};

    Bins bins;
    for (int e = 0; e < nel; ++e)
        for (int a = 0; a < naz; ++a) {
            const size_t k = static_cast<size_t>(e) * naz + a;
            if (count[k] == 0) continue;
            bins.x.push_back(a + 1);
            bins.y.push_back(e + 1);
            bins.r.push_back(sum[k] / count[k]);
        }
    if (bins.x.size() < 3) return {0.0, "its colours fill fewer than three directions", "a line"};
    if (!span_area(bins)) return {0.0, "its colours lie along one line of directions", "flat"};

    // The mean radius of every bin, NaN where empty; azimuth wraps round.
    auto mean_radius = [&](int e, int a) {
        const size_t k = static_cast<size_t>(e) * naz + static_cast<size_t>((a % naz + naz) % naz);
        return count[k] > 0 ? sum[k] / count[k] : std::nan("");
    };
    // Empty bins are filled by linear interpolation over the Delaunay triangles of the
    // occupied ones. Azimuth is periodic, so the lattice is widened by `margin` columns
    // repeated from the other end on each side. A triangle over an empty bin has an empty
    // circumcircle, which would hold a lattice neighbour of any corner surrounded by occupied
    // bins: only bins with an empty (or missing) neighbour can be corners, and only they go
    // into the triangulation.
    const int margin = std::max(2, nang / 16);
    Matrix radia(nel, naz, 1);
    std::vector<double> tx, ty, tr, qx, qy;
    for (int e = 0; e < nel; ++e)
        for (int a = -margin; a < naz + margin; ++a) {
            const double r = mean_radius(e, a);
            const bool inside = a >= 0 && a < naz;
            if (inside) radia(e, a) = r;
            if (std::isnan(r)) {
                if (inside) {
                    qx.push_back(a + 1);
                    qy.push_back(e + 1);
                }
                continue;
            }
            const bool edge = e == 0 || e == nel - 1 || a == -margin || a == naz + margin - 1;
            if (edge || std::isnan(mean_radius(e - 1, a)) || std::isnan(mean_radius(e + 1, a)) ||
                std::isnan(mean_radius(e, a - 1)) || std::isnan(mean_radius(e, a + 1))) {
                tx.push_back(a + 1);
                ty.push_back(e + 1);
                tr.push_back(r);
            }
        }
    if (!qx.empty()) {
        const int nq = static_cast<int>(qx.size());
        Matrix xi(nq, 1, 1), yi(nq, 1, 1);
        xi.data = qx;
        yi.data = qy;
        // Bins on a lattice form squares of four points on one circle, which the Delaunay
        // triangulation resolves slowly and arbitrarily: a fixed nudge of a millionth of a bin
        // breaks those ties at once and changes no radius measurably.
        for (size_t i = 0; i < tx.size(); ++i) {
            const uint32_t hash = static_cast<uint32_t>(i) * 2654435761u;
            tx[i] += kNudge * ((hash & 0xffff) / 65536.0 - 0.5);
            ty[i] += kNudge * ((hash >> 16) / 65536.0 - 0.5);
        }
        std::string why;
        const auto tri = delaunay(tx, ty, &why);
        if (!tri) return {std::nullopt, "no triangulation of its directions (" + why + ")", {}};
        const Matrix filled = interpolate_linear(*tri, tr, xi, yi);
        if (filled.size() != qx.size()) return {std::nullopt, "no interpolation of its radii", {}};
        for (size_t i = 0; i < qx.size(); ++i)
            radia(static_cast<int>(qy[i]) - 1, static_cast<int>(qx[i]) - 1) = filled.data[i];
    }

    double vol = 0;
    for (int e = 0; e < nel; ++e) {
        const double w = dpha * dtha * std::cos(dpha * e - kPi / 2) / 3;
        for (int a = 0; a < naz; ++a) {
            const double r = radia(e, a);
            if (!std::isnan(r)) vol += r * r * r * w;
        }
    }
    return {round_half_away(vol), {}, {}};
}

}  // namespace

std::vector<std::string> volume_text(int in_box, const GamutVolume& a, int out_box, const GamutVolume& b) {
    auto line = [](int box, const GamutVolume& v) {
        std::string s = "(";
        s += std::to_string(box);
        s += ")  ";
        s += v.volume ? num2str_sig(*v.volume, 7) : "n/a";
        if (v.volume && !v.shape.empty()) s += " (" + v.shape + ")";
        return s;
    };
    return {"Gamut volumes", line(in_box, a), line(out_box, b)};
}

std::vector<std::string> volume_text(int in_box, const std::optional<double>& vola, int out_box,
                                     const std::optional<double>& volb) {
    return volume_text(in_box, GamutVolume{vola, {}, {}}, out_box, GamutVolume{volb, {}, {}});
}

}  // namespace cw
