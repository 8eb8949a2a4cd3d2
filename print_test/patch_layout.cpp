#include "print_test/patch_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "print_test/chart_types.h"
#include "settings/inifile.h"

namespace cw {

namespace {

using std::numbers::pi;

// What a layout receives: the orientation and the two size inputs.
struct SizeInputs {
    bool landscape = true;
    double cflag = 0;
    double fillf = 0.6;
    // The patch size for a half-cell fraction: k * fillf * half with cflag 0, m * half
    // otherwise. Layouts "without a fill factor" pass k = 1 and fillf_used = false.
    double size(double half, double k, double m, bool fillf_used = true) const {
        if (cflag != 0) return m * half;
        return fillf_used ? k * fillf * half : k * half;
    }
};

Array3<int> numbers_row(int n) {
    Array3<int> row(1, std::max(n, 0), 1);
    for (int i = 0; i < n; ++i) row.data[i] = i + 1;
    return row;
}

Array3<int> zero_number() { return Array3<int>(1, 1, 1, 0); }

// ---- whole chart and star --------------------------------------------------------------------

FractionLayout whole_chart(const SizeInputs&) { return {true, {{0.5, 0.5, 1, 1}}, zero_number()}; }

FractionLayout star_chart(const SizeInputs& s) {
    // Rows 1 to 3 share the centre; rows 4 to 19 are small squares in pairs beside the corners,
    // landscape centres in 29ths (u) and 27ths (v), portrait in 27ths (u) and 29ths (v).
    static constexpr double kLandscape[16][2] = {{27, 21}, {27, 23}, {24, 26}, {22, 26}, {7, 26}, {5, 26},
                                                 {2, 23},  {2, 21},  {2, 6},   {2, 4},   {5, 1},  {7, 1},
                                                 {22, 1},  {24, 1},  {27, 4},  {27, 6}};
    static constexpr double kPortrait[16][2] = {{1, 22},  {1, 24},  {4, 27},  {6, 27}, {21, 27}, {23, 27},
                                                {26, 24}, {26, 22}, {26, 7},  {26, 5}, {23, 2},  {21, 2},
                                                {6, 2},   {4, 2},   {1, 5},   {1, 7}};
    constexpr double wsq = 0.03;
    FractionLayout out{true, {}, zero_number()};
    if (s.landscape) {
        out.fc = {{0.5, 0.5, 1, 1}, {0.5, 0.5, 25.0 / 29, 27.0 / 29}, {0.5, 0.5, 2.5 / 29, 2.7 / 29}};
        for (const auto& p : kLandscape) out.fc.push_back({p[0] / 29, p[1] / 27, wsq, wsq});
    } else {
        out.fc = {{0.5, 0.5, 1, 1}, {0.5, 0.5, 27.0 / 29, 25.0 / 29}, {0.5, 0.5, 2.7 / 29, 2.5 / 29}};
        for (const auto& p : kPortrait) out.fc.push_back({p[0] / 27, p[1] / 29, wsq, wsq});
    }
    return out;
}

// ---- grid charts ------------------------------------------------------------------------------

// A grid of C columns and R rows numbered along its rows; a portrait region gets it turned a
// quarter turn, the first row becoming the left column with patch 1 at the bottom.
FractionLayout grid(const SizeInputs& s, int C, int R, double k, double m, bool fillf_used) {
    const double sq_w = 1.0 / (2 * C), sq_h = 1.0 / (2 * R);
    const double sq_wr = s.size(sq_w, k, m, fillf_used), sq_hr = s.size(sq_h, k, m, fillf_used);
    FractionLayout out{true, {}, Array3<int>(R, C, 1, 0)};
    for (int i = 1; i <= C * R; ++i) {
        const int c = (i - 1) % C, r = (i - 1) / C;
        if (s.landscape)
            out.fc.push_back({sq_w + double(c) / C, sq_h + double(r) / R, sq_wr, sq_hr});
        else
            out.fc.push_back({sq_h + double(r) / R, 1 - sq_w - double(c) / C, sq_hr, sq_wr});
        out.sq_num(r, c) = i;
    }
    return out;
}

// 24 x 16 cells: an inner block of 22 x 12 patches one cell in from the edges, and a strip of
// 24 across the line between the last two rows (made twice as tall after the corner model).
FractionLayout chartbundle_2(const SizeInputs& s) {
    const double sq_w = 1.0 / 48, sq_h = 1.0 / 32;
    const double sq_wr = s.size(sq_w, 1, 2, false), sq_hr = s.size(sq_h, 1, 2, false);
    FractionLayout out{true, {}, Array3<int>(16, 24, 1, 0)};
    for (int i = 1; i <= 264; ++i) {
        const int c = (i - 1) % 22, r = (i - 1) / 22;
        if (s.landscape)
            out.fc.push_back({3 * sq_w + c / 24.0, 3 * sq_h + r / 16.0, sq_wr, sq_hr});
        else
            out.fc.push_back({3 * sq_h + r / 16.0, 1 - 3 * sq_w - c / 24.0, sq_hr, sq_wr});
        out.sq_num(r + 1, c + 1) = i;
    }
    for (int i = 265; i <= 288; ++i) {
        const int k = i - 265;
        if (s.landscape)
            out.fc.push_back({sq_w + k / 24.0, 30 * sq_h, sq_wr, sq_hr});
        else
            out.fc.push_back({15.0 / 16, 1 - sq_w - k / 24.0, sq_hr, sq_wr});
        out.sq_num(14, k) = i;
        out.sq_num(15, k) = i;
    }
    return out;
}

// 5 x 4 without turning, patch 1 at the bottom left; numbered as rows from the bottom.
FractionLayout sq20(const SizeInputs& s) {
    const double sq_w = 0.1, sq_h = 1.0 / 8;
    FractionLayout out{true, {}, Array3<int>(4, 5, 1, 0)};
    for (int i = 1; i <= 20; ++i) {
        const int c = (i - 1) % 5, r = (i - 1) / 5;
        out.fc.push_back({(2 * c + 1) / 10.0, (7 - 2 * r) / 8.0, s.size(sq_w, 2, 2), s.size(sq_h, 2, 2)});
        out.sq_num(r, c) = i;
    }
    return out;
}

// 4 x 4 without turning, patch 1 at the bottom left.
FractionLayout sq16(const SizeInputs& s) {
    const double half = 1.0 / 8;
    FractionLayout out{true, {}, numbers_row(16)};
    for (int i = 1; i <= 16; ++i) {
        const int c = (i - 1) % 4, r = (i - 1) / 4;
        out.fc.push_back({(2 * c + 1) / 8.0, (7 - 2 * r) / 8.0, s.size(half, 2, 2), s.size(half, 2, 2)});
    }
    return out;
}

// ---- rings ------------------------------------------------------------------------------------

// Patches at listed centres (u, v) in units of 1/`unit_u` and 1/`unit_v`, all of one size.
FractionLayout listed(const std::vector<std::array<double, 2>>& centres, double unit_u, double unit_v,
                      double w, double h) {
    FractionLayout out{true, {}, numbers_row(static_cast<int>(centres.size()))};
    for (const auto& c : centres) out.fc.push_back({c[0] / unit_u, c[1] / unit_v, w, h});
    return out;
}

// 20 patches clockwise around the border cells of a 6 x 6 grid from the top-left cell.
FractionLayout qa_ring(const SizeInputs& s) {
    std::vector<std::array<double, 2>> c;
    for (int i = 1; i <= 6; ++i) c.push_back({2.0 * i - 1, 1});
    for (int i = 7; i <= 11; ++i) c.push_back({11, 2.0 * (i - 6) + 1});
    for (int i = 12; i <= 16; ++i) c.push_back({2.0 * (17 - i) - 1, 11});
    for (int i = 17; i <= 20; ++i) c.push_back({1, 2.0 * (21 - i) + 1});
    const double half = 1.0 / 12;
    return listed(c, 12, 12, s.size(half, 2, 2), s.size(half, 2, 2));
}

FractionLayout iso15739(const SizeInputs& s) {
    return listed({{15, 3}, {21, 3}, {9, 3}, {27, 7}, {3, 7}, {27, 13}, {3, 13}, {27, 19}, {3, 19}, {21, 23},
                   {9, 23}, {15, 23}},
                  30, 26, s.size(1.0 / 30, 6, 6), s.size(1.0 / 26, 6, 6));
}

FractionLayout st52(const SizeInputs& s) {
    const double half = 0.1;
    return listed({{4, 1}, {6, 1}, {2, 2}, {8, 2}, {1, 4}, {9, 4}, {1, 6}, {9, 6}, {2, 8}, {8, 8}, {4, 9}, {6, 9}},
                  10, 10, s.size(half, 2, 2), s.size(half, 2, 2));
}

// Pairs mirrored about u = 19/38, sharing their v.
FractionLayout oecf20(const SizeInputs& s) {
    static constexpr double kPairs[10][3] = {{16.5, 21.5, 2.5},  {11.5, 26.5, 3.8},  {6.5, 31.5, 6.5},
                                             {3.8, 34.2, 11.5},  {2.5, 35.5, 16.5},  {2.5, 35.5, 21.5},
                                             {3.8, 34.2, 26.5},  {6.5, 31.5, 31.5},  {11.5, 26.5, 34.2},
                                             {16.5, 21.5, 35.5}};
    std::vector<std::array<double, 2>> c;
    for (const auto& p : kPairs) {
        c.push_back({p[0], p[2]});
        c.push_back({p[1], p[2]});
    }
    const double half = 1.0 / 38;
    return listed(c, 38, 38, s.size(half, 5, 5), s.size(half, 5, 5));
}

// ---- border rings with strips ---------------------------------------------------------------

// The half sizes of the two border-and-strip charts.
struct BorderSizes {
    double wr, hr, wr2, hr2, wr3;
    explicit BorderSizes(const SizeInputs& s)
        : wr(s.size(1.0 / 24, 2, 2)), hr(s.size(1.0 / 14, 2, 2)), wr2(s.size(1.0 / 32, 2, 2)),
          hr2(s.size(0.1, 2, 2)), wr3(s.size(0.05, 2, 2)) {}
};

// The upper and lower strips of 11 and the centre row of 3 that both charts share.
void strips_and_centre(FractionLayout& out, const BorderSizes& z) {
    for (double v : {0.3125, 0.6875})
        for (int j = -10; j <= 10; j += 2) out.fc.push_back({0.5 + j / 32.0, v, z.wr2, z.hr2});
    for (int j = -2; j <= 2; j += 2) out.fc.push_back({0.5 + j / 32.0, 0.5, z.wr2, z.hr});
}

// 28 border patches clockwise from the top-left, two strips of 11 and a centre row of 3.
FractionLayout border_53(const SizeInputs& s) {
    const BorderSizes z(s);
    FractionLayout out{true, {}, numbers_row(53)};
    const double bw = z.wr - 0.0025, bh = z.hr - 0.004, wide = 2 * z.wr - 0.004;
    const double top_u[9] = {2, 5, 7, 9, 12, 15, 17, 19, 22};
    for (int j = 0; j < 9; ++j) out.fc.push_back({top_u[j] / 24, 1.0 / 14, bw, bh});
    for (int v : {3, 5, 7, 9, 11}) out.fc.push_back({0.95, v / 14.0, z.wr3, bh});
    for (int j = 8; j >= 0; --j) out.fc.push_back({top_u[j] / 24, 13.0 / 14, bw, bh});
    for (int v : {11, 9, 7, 5, 3}) out.fc.push_back({0.05, v / 14.0, z.wr3, bh});
    for (int i : {1, 5, 9, 15, 19, 23}) out.fc[i - 1].w = wide;
    strips_and_centre(out, z);
    return out;
}

// 16 border patches clockwise from the top-left: 6 along the top, 7 and 8 down the right
// column, 9 to 13 along the bottom, 14 to 16 up the left column; then the strips and centre
// row of the 53-patch chart.
FractionLayout border_41(const SizeInputs& s) {
    const BorderSizes z(s);
    FractionLayout out{true, {}, numbers_row(41)};
    const double bw = z.wr - 0.0025, bh = z.hr - 0.004;
    for (int u : {2, 6, 10, 14, 18, 22}) out.fc.push_back({u / 24.0, 1.0 / 14, bw, bh});
    for (int v : {5, 9}) out.fc.push_back({0.95, v / 14.0, z.wr3, bh});
    for (int u : {22, 18, 14, 10, 6}) out.fc.push_back({u / 24.0, 13.0 / 14, bw, bh});
    for (int v : {11, 7, 3}) out.fc.push_back({0.05, v / 14.0, z.wr3, bh});
    strips_and_centre(out, z);
    return out;
}

// ---- rows and strips --------------------------------------------------------------------------

// Two rows of n at v = 0.2 and 0.8; a portrait region turns them into columns, patch 1 at the
// bottom of the left one.
FractionLayout two_rows(const SizeInputs& s, int n, double height_k) {
    const double sq_w = 1.0 / (2 * n), sq_h = 0.1;
    const double wr = s.size(sq_w, 2, 2), hr = s.size(sq_h, height_k, height_k);
    FractionLayout out{true, {}, numbers_row(2 * n)};
    for (double v : {0.2, 0.8})
        for (int j = 1; j <= n; ++j) {
            const double u = (2 * j - 1) / (2.0 * n);
            if (s.landscape)
                out.fc.push_back({u, v, wr, hr});
            else
                out.fc.push_back({v, 1 - u, hr, wr});
        }
    return out;
}

// One row of n equal steps across the chart; a portrait region reads it as a column from the
// top.
FractionLayout strip(const SizeInputs& s, int n) {
    FractionLayout out{true, {}, numbers_row(n)};
    if (n <= 0) return out;
    const double sq_w = 1.0 / (2 * n), sq_h = 0.5;
    const double wr = s.size(sq_w, 2, 2), hr = s.size(sq_h, 2, 2);
    for (int i = 1; i <= n; ++i) {
        const double u = (2 * i - 1) * sq_w;
        if (s.landscape)
            out.fc.push_back({u, 0.5, wr, hr});
        else
            out.fc.push_back({0.5, u, hr, wr});
    }
    return out;
}

// A circle of n patches, patch 1 at the top (half a step clockwise from it for 8, 12, 16 and
// 20), the others following clockwise. n is written in characters 8 and 9 of the identifier;
// a count outside the table has no layout.
std::optional<FractionLayout> circle(const SizeInputs& s, const std::string& progm) {
    static constexpr int kCounts[] = {7, 8, 9, 10, 12, 16, 20};
    static constexpr double kStart[] = {0, pi / 8, 0, 0, pi / 12, pi / 16, pi / 20};
    if (progm.size() < 9) return std::nullopt;
    const std::optional<double> n = parse_number(progm.substr(7, 2));
    if (!n) return std::nullopt;
    const auto* it = std::find(std::begin(kCounts), std::end(kCounts), *n);
    if (it == std::end(kCounts)) return std::nullopt;
    const int count = *it;
    const double start = kStart[it - std::begin(kCounts)];
    const double sq_w = 1.0 / count;
    const double sq_mul = std::clamp(2 * sq_w, 1.2, 1.6);
    const double size = s.cflag != 0 ? sq_mul * sq_w : 2 * s.fillf * sq_w;
    const double xyrad = 0.5 - sq_w;
    FractionLayout out{true, {}, numbers_row(count)};
    for (int i = 1; i <= count; ++i) {
        const double a = start + 2 * pi * (i - 1) / count;
        out.fc.push_back({0.5 + xyrad * std::sin(a), 0.5 - xyrad * std::cos(a), size, size});
    }
    return out;
}

// ---- the dispatch table -----------------------------------------------------------------------

using LayoutFn = std::function<std::optional<FractionLayout>(const SizeInputs&, const std::string& progm,
                                                             const std::string& file_ini)>;

struct DispatchRow {
    std::vector<std::string> equals;  // whole identifiers
    std::vector<std::string> begins;  // leading characters, as many as each text has
    bool oriented;                    // placed by the region's orientation
    LayoutFn layout;
};

template <class F>
LayoutFn plain(F f) {
    return [f](const SizeInputs& s, const std::string&, const std::string&) -> std::optional<FractionLayout> {
        return f(s);
    };
}

LayoutFn grid_of(int C, int R, double k, double m, bool fillf_used) {
    return plain([=](const SizeInputs& s) { return grid(s, C, R, k, m, fillf_used); });
}

LayoutFn step_strip() {
    return [](const SizeInputs& s, const std::string& progm, const std::string& file_ini) -> std::optional<FractionLayout> {
        const std::string section = strncmpi(progm, "Graywe", 6) ? "q13" : "graywedge";
        return strip(s, step_patch_count(file_ini, section));
    };
}

const std::vector<DispatchRow>& dispatch_table() {
    static const std::vector<DispatchRow> rows = {
        {{"SFR", "SFR-1", "Patchgrid", "acuitykit_1", "edgemax", "acuitykit_2", "acuitykit_3", "acuitykit_4",
          "Distortion", "Graywedge-auto"},
         {"Light"}, false, plain(whole_chart)},
        {{"star", "acuitykit_5"}, {}, true, plain(star_chart)},
        {{"chartbundle_1"}, {}, true, grid_of(6, 4, 2, 5.0 / 3, true)},
        {{"chartbundle_9"}, {}, true, grid_of(5, 4, 2, 2, true)},
        {{}, {"SQ-20"}, false, plain(sq20)},
        {{"chartbundle_2"}, {}, true, plain(chartbundle_2)},
        {{"chartbundle_3"}, {}, true, grid_of(19, 15, 1, 1.8, false)},
        {{"chartbundle_4"}, {}, true, grid_of(10, 3, 1, 1.5, false)},
        {{"chartbundle_5"}, {}, true, grid_of(14, 10, 1, 1.6, false)},
        {{"chartbundle_8"}, {"CDM_28"}, false, plain(border_53)},
        {{"chartbundle_10"}, {"CDM_12+4"}, false, plain(border_41)},
        {{"QA-61", "QA-62"}, {}, false, plain(qa_ring)},
        {{"ISO-15739"}, {}, false, plain(iso15739)},
        {{"ST-51"}, {}, true, plain([](const SizeInputs& s) { return two_rows(s, 9, 3.5); })},
        {{}, {"SQ-16"}, false, plain(sq16)},
        {{}, {"ITE_Gray"}, true, plain([](const SizeInputs& s) { return two_rows(s, 11, 4.5); })},
        {{"chartbundle_6"}, {"Graywe"}, true, step_strip()},
        {{}, {"2_rect"}, true, plain([](const SizeInputs& s) { return strip(s, 2); })},
        {{"ST-52"}, {}, false, plain(st52)},
        {{}, {"OECF-20"}, false, plain(oecf20)},
        {{}, {"circle"}, false,
         [](const SizeInputs& s, const std::string& progm, const std::string&) { return circle(s, progm); }},
    };
    return rows;
}

// ---- corner model and distortion remap ------------------------------------------------------

// A pixel coordinate rounded half away from zero, kept within what an int holds.
int to_pixel(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(round_half_away(std::clamp(v, -1e9, 1e9)));
}
int floor_pixel(double v) { return std::isfinite(v) ? static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))) : 0; }
int ceil_pixel(double v) { return std::isfinite(v) ? static_cast<int>(std::ceil(std::clamp(v, -1e9, 1e9))) : 0; }

struct Placed {
    std::vector<double> x, y, dx, dy;  // centres and half sizes in pixels
};

Placed corner_model(const std::vector<PatchFraction>& fc, const RoiCorners& c) {
    const double w_top = c.ur[0] - c.ul[0], w_bot = c.lr[0] - c.ll[0];
    const double h_lf = c.ll[1] - c.ul[1], h_rt = c.lr[1] - c.ur[1];
    const double mw = (w_top + w_bot) / 4, mh = (h_lf + h_rt) / 4;
    Placed p;
    for (const PatchFraction& f : fc) {
        const double u = f.u, v = f.v;
        p.x.push_back(v * ((1 - u) * c.ll[0] + u * c.lr[0]) + (1 - v) * ((1 - u) * c.ul[0] + u * c.ur[0]));
        p.y.push_back(u * ((1 - v) * c.ur[1] + v * c.lr[1]) + (1 - u) * ((1 - v) * c.ul[1] + v * c.ll[1]));
        p.dx.push_back(mw * f.w);
        p.dy.push_back(mh * f.h);
    }
    return p;
}

std::vector<PatchRect> rectangles(const Placed& p) {
    std::vector<PatchRect> out;
    out.reserve(p.x.size());
    for (size_t i = 0; i < p.x.size(); ++i)
        out.push_back({to_pixel(p.x[i] - p.dx[i]), to_pixel(p.x[i] + p.dx[i]), to_pixel(p.y[i] + p.dy[i]),
                       to_pixel(p.y[i] - p.dy[i])});
    return out;
}

// The strip of "chartbundle_2" (patches 265 to 288) twice as tall as the corner model made it.
void double_strip_height(std::vector<PatchRect>& sq, const Placed& p) {
    for (size_t i = 264; i < 288 && i < sq.size(); ++i) {
        sq[i].bottom = floor_pixel(p.y[i] + 2 * p.dy[i]);
        sq[i].top = ceil_pixel(p.y[i] - 2 * p.dy[i]);
    }
}

double max_abs(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::abs(x));
    return m;
}

// The centres moved radially about the image's middle (or their own mean). A positive
// coefficient draws the inner centres inward (tan form, the outermost keeping its radius), a
// negative one pushes them outward (atan form, the x and y extents kept). A divisor of 0
// leaves its coordinate as it was.
void distortion_remap(Placed& p, double distort, std::array<int, 2> sz_im) {
    const size_t n = p.x.size();
    if (n == 0) return;
    double xmean = sz_im[1] / 2.0, ymean = sz_im[0] / 2.0;
    if (sz_im[0] == 0 || sz_im[1] == 0) {
        xmean = ymean = 0;
        for (size_t i = 0; i < n; ++i) {
            xmean += p.x[i] / n;
            ymean += p.y[i] / n;
        }
    }
    std::vector<double> dx0(n), dy0(n), theta(n), rctr(n);
    for (size_t i = 0; i < n; ++i) {
        dx0[i] = p.x[i] - xmean;
        dy0[i] = p.y[i] - ymean;
        theta[i] = std::atan2(dy0[i], dx0[i]);
        rctr[i] = std::hypot(dx0[i], dy0[i]);
    }
    const double xmax1 = max_abs(dx0), ymax1 = max_abs(dy0), rmax = max_abs(rctr);
    if (rmax == 0) return;  // every centre on the remap centre: nothing moves
    std::vector<double> rdist(n), xcor(n), ycor(n);
    if (distort > 0) {
        for (size_t i = 0; i < n; ++i) rdist[i] = rmax / distort * std::tan(distort * rctr[i] / rmax);
        const double top = max_abs(rdist);
        for (size_t i = 0; i < n; ++i) rdist[i] *= rmax / top;
    } else {
        for (size_t i = 0; i < n; ++i) rdist[i] = 1.8 * rmax / distort * std::atan(1.8 * distort * rctr[i] / rmax);
    }
    for (size_t i = 0; i < n; ++i) {
        xcor[i] = rdist[i] * std::cos(theta[i]);
        ycor[i] = rdist[i] * std::sin(theta[i]);
    }
    const double xtop = max_abs(xcor), ytop = max_abs(ycor);
    for (size_t i = 0; i < n; ++i) {
        if (distort < 0) {
            xcor[i] = xtop > 0 ? xcor[i] * xmax1 / xtop : dx0[i];
            ycor[i] = ytop > 0 ? ycor[i] * ymax1 / ytop : dy0[i];
        }
        p.x[i] = xcor[i] + xmean;
        p.y[i] = ycor[i] + ymean;
    }
}

}  // namespace

bool landscape_region(const RoiCorners& c) {
    const long long www = (c.ur[0] + c.lr[0]) - (c.ul[0] + c.ll[0]);
    const long long hhh = (c.ll[1] + c.lr[1]) - (c.ul[1] + c.ur[1]);
    return www > hhh;
}

int step_patch_count(const std::string& file_ini, const std::string& section) {
    constexpr int kDefault = 20;
    try {
        const IniReadResult r = ini_read(file_ini, {{section, "", "stepatch", "i", ini_number(kDefault)}});
        // A value that is not a number reads as empty: the key counts as missing.
        const std::optional<double> n = r.values.empty() ? std::nullopt : scalar_of(r.values[0]);
        if (!n || !std::isfinite(*n)) return kDefault;
        return static_cast<int>(std::min(*n, double(kMaxStepPatches)));
    } catch (const IniError& e) {
        log_line(std::string("Step chart patch count not read, 20 taken: ") + e.what());
        return kDefault;
    }
}

FractionLayout patch_fractions(const std::string& progm, bool landscape, double cflag, double fillf,
                               const std::string& file_ini) {
    for (const DispatchRow& row : dispatch_table()) {
        if (!names_chart(row.equals, row.begins, progm)) continue;
        // Layouts without an orientation test are placed as for a landscape region.
        const SizeInputs s{row.oriented ? landscape : true, cflag, fillf};
        std::optional<FractionLayout> f = row.layout(s, progm, file_ini);
        return f ? std::move(*f) : FractionLayout{false, {}, zero_number()};
    }
    return {false, {}, zero_number()};
}

PatchLayout make_squares(const std::string& progm, const RoiCorners& corners, double cflag, double fillf,
                         const std::string& file_ini, double distort, std::array<int, 2> sz_im) {
    const FractionLayout f = patch_fractions(progm, landscape_region(corners), cflag, fillf, file_ini);
    if (!f.recognised) {
        log_line(progm + ": Program not recognized");
        return {{}, zero_number()};
    }
    const bool tall_strip = strcmpi(progm, "chartbundle_2");
    Placed placed = corner_model(f.fc, corners);
    PatchLayout out{rectangles(placed), f.sq_num};
    if (tall_strip) double_strip_height(out.squares, placed);
    if (std::abs(distort) > 0.001) {
        // The tan form has no meaning once distort * r / rmax reaches pi/2.
        if (distort >= pi / 2) {
            log_line("Distortion " + num2str(distort) + " is too large to draw: patches shown without it");
            return out;
        }
        distortion_remap(placed, distort, sz_im);
        out.squares = rectangles(placed);
        if (tall_strip) double_strip_height(out.squares, placed);
    }
    return out;
}

}  // namespace cw
