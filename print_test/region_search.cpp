#include "print_test/region_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <utility>

#include "colour/hsl.h"
#include "colour/smoothing.h"
#include "platform/core/numfmt.h"
#include "platform/core/on_failure.h"
#include "platform/core/parallel.h"
#include "platform/ui/dialogs.h"

namespace cw {

namespace {

using Profile = std::vector<double>;

const RegionFailure kBadImage{"Region not found: bad input image", "Bad input image"};

double max_of(const Profile& p) { return *std::max_element(p.begin(), p.end()); }
double min_of(const Profile& p) { return *std::min_element(p.begin(), p.end()); }
double mean_of(const Profile& p) {
    return std::accumulate(p.begin(), p.end(), 0.0) / static_cast<double>(p.size());
}

// The first or last 1-based position among `first`..`last` that is flat and passes `test`;
// 0 when there is none.
template <class Test>
int first_flat(const Profile& d2, int first, int last, Test test) {
    for (int i = std::max(first, 1); i <= last && i <= static_cast<int>(d2.size()); ++i)
        if (d2[i - 1] < kFlat && test(i - 1)) return i;
    return 0;
}
template <class Test>
int last_flat(const Profile& d2, int first, int last, Test test) {
    for (int i = std::min(last, static_cast<int>(d2.size())); i >= std::max(first, 1); --i)
        if (d2[i - 1] < kFlat && test(i - 1)) return i;
    return 0;
}

// Means of all planes per column (over every row) and per row (over every column), in one
// pass over the array, split among threads by rows.
struct Means {
    Profile per_column, per_row;
};
Means plane_means(const ColorArray& a) {
    Means m{Profile(a.cols, 0.0), Profile(a.rows, 0.0)};
    const int k = a.chans;
    // Column sums per part, added in row order whatever order the parts end in, so that the
    // means do not depend on the threads' timing.
    std::map<int, Profile> parts;
    std::mutex guard;
    parallel_parts(a.rows, 64, [&](int first, int end) {
        Profile cols(a.cols, 0.0);
        for (int r = first; r < end; ++r) {
            const double* p = &a.data[a.index(r, 0, 0)];
            double row = 0;
            for (int c = 0; c < a.cols; ++c, p += k) {
                double s = 0;
                for (int j = 0; j < k; ++j) s += p[j];
                cols[c] += s;
                row += s;
            }
            m.per_row[r] = row / (static_cast<double>(a.cols) * k);
        }
        std::lock_guard lock(guard);
        parts.emplace(first, std::move(cols));
    });
    for (const auto& [first, cols] : parts)
        for (int c = 0; c < a.cols; ++c) m.per_column[c] += cols[c];
    for (double& v : m.per_column) v /= static_cast<double>(a.rows) * k;
    return m;
}

// Means of saturation S and lightness L (as rgb2hsl gives them) over a block of an RGB array,
// rows and columns 1-based and inclusive: per column over the block's rows, or per row over
// its columns. The block's colours are never stored as HSL: only these two means are needed.
struct SatLightProfiles {
    Profile S, L;
};
SatLightProfiles per_column(const ColorArray& a, int row_first, int row_last, int col_first, int col_last) {
    const int n = col_last - col_first + 1, rows = row_last - row_first + 1;
    SatLightProfiles m{Profile(n, 0.0), Profile(n, 0.0)};
    std::map<int, SatLightProfiles> parts;  // added in row order, whatever order parts end in
    std::mutex guard;
    parallel_parts(rows, 64, [&](int first, int end) {
        SatLightProfiles part{Profile(n, 0.0), Profile(n, 0.0)};
        for (int r = first; r < end; ++r) {
            const double* p = &a.data[a.index(row_first - 1 + r, col_first - 1, 0)];
            for (int c = 0; c < n; ++c, p += 3) {
                const SatLight sl = saturation_lightness(p[0], p[1], p[2]);
                part.S[c] += sl.S;
                part.L[c] += sl.L;
            }
        }
        std::lock_guard lock(guard);
        parts.emplace(first, std::move(part));
    });
    for (const auto& [first, part] : parts)
        for (int c = 0; c < n; ++c) {
            m.S[c] += part.S[c];
            m.L[c] += part.L[c];
        }
    for (int c = 0; c < n; ++c) {
        m.S[c] /= rows;
        m.L[c] /= rows;
    }
    return m;
}
SatLightProfiles per_row(const ColorArray& a, int row_first, int row_last, int col_first, int col_last) {
    const int n = row_last - row_first + 1, cols = col_last - col_first + 1;
    SatLightProfiles m{Profile(n, 0.0), Profile(n, 0.0)};
    parallel_parts(n, 64, [&](int first, int end) {
        for (int r = first; r < end; ++r) {
            const double* p = &a.data[a.index(row_first - 1 + r, col_first - 1, 0)];
            double s = 0, l = 0;
            for (int c = 0; c < cols; ++c, p += 3) {
                const SatLight sl = saturation_lightness(p[0], p[1], p[2]);
                s += sl.S;
                l += sl.L;
            }
            m.S[r] = s / cols;
            m.L[r] = l / cols;
        }
    });
    return m;
}

// Mean S times mean L, position by position.
Profile products(const SatLightProfiles& m) {
    Profile p(m.S.size());
    for (size_t i = 0; i < p.size(); ++i) p[i] = m.S[i] * m.L[i];
    return p;
}

// Rows r0..r1 and columns c0..c1 (1-based, inclusive) of an array, all planes.
ColorArray block(const ColorArray& a, int r0, int r1, int c0, int c1) {
    ColorArray out(r1 - r0 + 1, c1 - c0 + 1, a.chans);
    for (int r = 0; r < out.rows; ++r)
        std::copy_n(&a.data[a.index(r0 - 1 + r, c0 - 1, 0)], static_cast<size_t>(out.cols) * a.chans,
                    &out.data[out.index(r, 0, 0)]);
    return out;
}

// A plane turned a quarter turn counter-clockwise: its last column becomes the first row.
ColorArray rot90(const ColorArray& m) {
    ColorArray out(m.cols, m.rows, 1);
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.cols; ++c) out(r, c) = m(c, m.cols - 1 - r);
    return out;
}

bool outside(int index, int size, double lo, double hi) {
    const double ratio = static_cast<double>(index) / size;
    return ratio < lo || ratio > hi;
}

}  // namespace

Profile flatness(const Profile& p) {
    const size_t n = p.size();
    Profile d(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) d[i] = std::abs(2 * p[i] - p[i - 1] - p[i + 1]);
    const double top = n ? *std::max_element(d.begin(), d.end()) : 0.0;
    for (double& v : d) v = top > 0 ? v / top : std::numeric_limits<double>::quiet_NaN();
    return d;
}

ColorArray framed_crop(const ColorArray& crop, int h_min, int h_max, int v_min, int v_max) {
    if (h_min < 1 || v_min < 1 || h_max < h_min || v_max < v_min || h_max > crop.cols ||
        v_max > crop.rows)
        return {};
    const int w = h_max - h_min + 1, h = v_max - v_min + 1, k = crop.chans;
    if (w <= kHalveAbove) {
        ColorArray out(h, w, k);
        for (int r = 0; r < h; ++r)
            std::copy_n(&crop.data[crop.index(v_min - 1 + r, h_min - 1, 0)], static_cast<size_t>(w) * k,
                        &out.data[out.index(r, 0, 0)]);
        return out;
    }
    // Halved straight from the region: the framed copy at full size is never made.
    ColorArray out(h / 2, w / 2, k);
    parallel_parts(out.rows, 32, [&](int first, int end) {
        for (int r = first; r < end; ++r) {
            const double* a = &crop.data[crop.index(v_min - 1 + 2 * r, h_min - 1, 0)];
            const double* b = &crop.data[crop.index(v_min + 2 * r, h_min - 1, 0)];
            double* o = &out.data[out.index(r, 0, 0)];
            for (int c = 0; c < out.cols; ++c, a += 2 * k, b += 2 * k)
                for (int j = 0; j < k; ++j) *o++ = (a[j] + a[k + j] + b[j] + b[k + j]) / 4;
        }
    });
    return out;
}

ColorArray framed_crop(ColorArray&& crop, int h_min, int h_max, int v_min, int v_max) {
    // Output row r lies before input rows 2r and 2r + 1 in the buffer, so rows are halved in
    // waves: each wave writes only where every row that it and the later waves read lies
    // beyond.
    if (h_min < 1 || v_min < 1 || h_max < h_min || v_max < v_min || h_max > crop.cols ||
        v_max > crop.rows)
        return {};
    const int w = h_max - h_min + 1, h = v_max - v_min + 1, k = crop.chans;
    const size_t stride = static_cast<size_t>(crop.cols) * k;
    auto in_row = [&](int r) { return static_cast<size_t>(v_min - 1 + r) * stride + static_cast<size_t>(h_min - 1) * k; };
    ColorArray out;
    out.chans = k;
    out.data = std::move(crop.data);
    crop = ColorArray();
    double* d = out.data.data();
    if (w <= kHalveAbove) {
        out.rows = h, out.cols = w;
        const size_t n = static_cast<size_t>(w) * k;
        for (int r = 0; r < h; ++r) std::memmove(d + r * n, d + in_row(r), n * sizeof(double));
    } else {
        out.rows = h / 2, out.cols = w / 2;
        const size_t n = static_cast<size_t>(out.cols) * k;
        auto halve = [&](int first, int end) {
            for (int r = first; r < end; ++r) {
                const double* a = d + in_row(2 * r);
                const double* b = d + in_row(2 * r + 1);
                double* o = d + r * n;  // (row 0 only: at or before what it reads, left to right)
                for (int c = 0; c < out.cols; ++c, a += 2 * k, b += 2 * k)
                    for (int j = 0; j < k; ++j) *o++ = (a[j] + a[k + j] + b[j] + b[k + j]) / 4;
            }
        };
        halve(0, std::min(1, out.rows));
        for (int first = 1; first < out.rows;) {
            int end = first + 1;
            while (end < out.rows && (end + 1) * n <= in_row(2 * first)) ++end;
            parallel_parts(end - first, 32, [&](int a, int b) { halve(first + a, first + b); });
            first = end;
        }
    }
    out.data.resize(static_cast<size_t>(out.rows) * out.cols * k);
    return out;
}

namespace {

RegionSearch search(const ColorArray& im_crop, ColorArray* own, const std::function<void(double)>& progress) {
    RegionSearch out;
    RegionBounds& b = out.bounds;
    auto mark = [&](double f) {
        if (progress) progress(f);
    };
    auto fail = [&](RegionFailure f) {
        out.failure = std::move(f);
        return out;
    };
    if (im_crop.chans != 3) return fail(kBadImage);
    const std::array<int, 2> sz_crop1{im_crop.rows, im_crop.cols};

    // A. The chart's frame: the flat stretches darker than the paper around it.
    ColorArray framed;
    // (made in an owned crop's buffer, which goes back to the owner however the search ends)
    struct GiveBack {
        ColorArray* own;
        ColorArray& framed;
        ~GiveBack() {
            if (own && framed.data.capacity() > own->data.capacity()) own->data = std::move(framed.data);
        }
    } give_back{own, framed};
    {
        const Means m = plane_means(im_crop);
        const Profile& imc_h = m.per_column;
        const Profile& imc_v = m.per_row;
        const double whiteref = im_crop.empty() ? 0 : std::max(max_of(imc_h), max_of(imc_v));
        const Profile imc_h_d2 = flatness(imc_h), imc_v_d2 = flatness(imc_v);
        auto dark_col = [&](int j) { return imc_h[j] < 0.75 * whiteref; };
        b.h_min = first_flat(imc_h_d2, 1, im_crop.cols, dark_col);
        b.h_max = last_flat(imc_h_d2, 1, im_crop.cols, dark_col);
        b.v_min = first_flat(imc_v_d2, 1, im_crop.rows, [&](int i) { return imc_v[i] < 0.75 * whiteref; });
        if (!imc_v.empty()) {
            const double dark = 0.2 * max_of(imc_v) + 0.8 * min_of(imc_v);
            b.v_max = last_flat(imc_v_d2, 1, im_crop.rows, [&](int i) { return imc_v[i] < dark; });
        }
        mark(0.2);
        // (an owned crop is not read after this: its buffer becomes the framed crop's)
        framed = own ? framed_crop(std::move(*own), b.h_min, b.h_max, b.v_min, b.v_max)
                     : framed_crop(im_crop, b.h_min, b.h_max, b.v_min, b.v_max);
        const int rows = b.h_min && b.v_min ? std::max(0, b.v_max - b.v_min + 1) : 0;
        const int cols = b.h_min && b.v_min ? std::max(0, b.h_max - b.h_min + 1) : 0;
        if (rows < 0.5 * sz_crop1[0] || cols < 0.5 * sz_crop1[1]) return fail(kBadImage);
        b.halved = cols > kHalveAbove;
        b.sz_crop = {framed.rows, framed.cols};
    }
    const int H = framed.rows, W = framed.cols;

    // B. The top of the lower part: the first flat row as bright as the paper (the lower block's
    // white top, where its lightness ramp starts).
    const Profile imc_v = plane_means(framed).per_row;
    const Profile imc_v_d2 = flatness(imc_v);
    const double imc_v_max = max_of(imc_v);
    mark(0.4);
    b.s1_top = first_flat(imc_v_d2, 1, H, [&](int i) { return imc_v[i] > 0.8 * imc_v_max; });
    if (!b.s1_top || outside(b.s1_top, H, 0.33, 0.52))
        return fail({"Region not found: bad input image", "Bad input image (s1_top)"});
    // The lower part: rows s1_top to the last, all columns.

    // C. The grey strip at the right of the lower part, and the colour block's right edge.
    {
        const Profile s1h_h = products(per_column(framed, b.s1_top, H, 1, W));
        const Profile d2 = flatness(s1h_h);
        const double grey = 0.3 * mean_of(s1h_h) + 0.7 * min_of(s1h_h);
        b.b_min = first_flat(d2, 1, W, [&](int j) { return s1h_h[j] < grey; });
        if (!b.b_min || outside(b.b_min, W, 0.8, 0.97))
            return fail({"Region not found: bad input image (b_min)", "Bad input image"});
        const double colourful = 0.3 * max_of(s1h_h) + 0.7 * min_of(s1h_h);
        b.c_max_lower = last_flat(d2, 1, W, [&](int j) { return s1h_h[j] > colourful; });
        if (!b.c_max_lower) return fail(kBadImage);
        mark(0.7);
    }

    // D. The bottom of the upper part: the last flat row above that white darker than it.
    b.d_max = last_flat(imc_v_d2, 1, b.s1_top - 1, [&](int i) { return imc_v[i] < 0.8 * imc_v_max; });
    if (!b.d_max || outside(b.d_max, H, 0.3, 0.55))
        return fail({"Region not found: bad input image", "Bad input image (d_max)"});
    // The upper part: rows 1 to d_max; per row, its colourfulness relative to the most colourful.
    Profile imh_v = products(per_row(framed, 1, b.d_max, 1, W));
    {
        const double top = max_of(imh_v);
        for (double& v : imh_v) v /= top;
    }
    const Profile imh_v_d2 = flatness(imh_v);

    // E. The top of the middle block: the first flat row of strong colour.
    {
        const double strong = 0.7 * max_of(imh_v);
        b.e_min = first_flat(imh_v_d2, 1, b.d_max, [&](int i) { return imh_v[i] > strong; });
        if (!b.e_min || outside(b.e_min, H, 0.05, 0.25))
            return fail({"Region not found: bad input image (e_min)", "Bad input image"});
    }

    // F. The bottom of the top strip: the last flat colourless row above the middle block.
    {
        const double weak = 0.3 * max_of(imh_v) + 0.7 * min_of(imh_v);
        b.f_max = last_flat(imh_v_d2, 1, b.e_min - 1, [&](int i) { return imh_v[i] < weak; });
        if (!b.f_max || outside(b.f_max, H, 0.05, 0.22))
            return fail({"Region not found: bad input image (f_max)", "Bad input image"});
    }

    // G. The right edge of the middle block (rows e_min to d_max).
    {
        const Profile L5h_h = products(per_column(framed, b.e_min, b.d_max, 1, W));
        const Profile d2 = flatness(L5h_h);
        const double colourful = 0.3 * max_of(L5h_h) + 0.7 * min_of(L5h_h);
        b.c_max_middle = last_flat(d2, 1, W, [&](int j) { return L5h_h[j] > colourful; });
        if (!b.c_max_middle) return fail(kBadImage);
        mark(1);
    }

    // H. The grey scale of the top strip (rows 1 to f_max): its bright rows, then its columns
    // up to the white end of the scale.
    {
        const int first = std::max(1, static_cast<int>(round_half_away(0.2 * W)));
        const int last = std::min(W, static_cast<int>(round_half_away(0.8 * W)));
        if (first > last) return fail(kBadImage);
        Profile v = per_row(framed, 1, b.f_max, first, last).L;
        const double top = max_of(v);
        for (double& x : v) x /= top;
        const Profile d2 = flatness(v);
        const double bright = 0.5 * (max_of(v) + min_of(v));
        b.e_max = last_flat(d2, 1, b.f_max, [&](int i) { return v[i] > bright; });
        if (!b.e_max) return fail(kBadImage);
        const Profile top_h = per_column(framed, 1, b.e_max, 1, W).L;
        const Profile top_h_d2 = flatness(top_h);
        const double white = 0.8 * max_of(top_h);
        b.a_max = last_flat(top_h_d2, 1, W, [&](int j) { return top_h[j] > white; });
        if (!b.a_max) return fail(kBadImage);
    }

    out.regions.s1_crop = block(framed, b.s1_top, H, 1, b.c_max_lower);
    out.regions.gr_right = block(framed, b.s1_top, H, b.b_min, W);
    out.regions.L5_crop = block(framed, b.e_min, b.d_max, 1, b.c_max_middle);
    out.regions.top_graysc = block(framed, 1, b.e_max, 1, b.a_max);
    return out;
}

}  // namespace

RegionSearch search_regions(const ColorArray& im_crop, const std::function<void(double)>& progress) {
    return search(im_crop, nullptr, progress);
}

RegionSearch search_regions(ColorArray&& im_crop, const std::function<void(double)>& progress) {
    ColorArray own = std::move(im_crop);
    RegionSearch out = search(own, &own, progress);
    recycle(std::move(own));  // the crop's buffer, whatever the search left in it, for the next crop
    return out;
}

ColorArray compose_summary(const ChartRegions& r) {
    ColorArray out(256, 832, 3, 0.0);
    const ColorArray lower = imgrescale(r.s1_crop, {256, 256});
    set_cols(out, 1, lower);
    set_cols(out, 257, imgrescale(r.L5_crop, {256, 256}));
    set_cols(out, 577, lower);
    // The grey scale turned upright, white at the top, plane by plane.
    std::vector<ColorArray> planes;
    for (int k = 0; k < 3; ++k) planes.push_back(imgrescale(rot90(plane(r.top_graysc, k)), {256, 64}));
    set_cols(out, 513, imgrescale(stack_planes(planes), {256, 32}));
    set_cols(out, 545, imgrescale(r.gr_right, {256, 32}));
    return out;
}

namespace {

template <class Crop>
std::optional<ColorArray> locate(Crop&& im_crop) {
    Dialogs& d = dialogs();
    ProgressId bar = d.progress_open(kLocatingRegions, 0);
    const OnFailure close_bar([&] {
        if (bar) d.progress_close(bar);
    });
    const RegionSearch found = search_regions(std::forward<Crop>(im_crop), [&](double f) {
        d.progress_close(std::exchange(bar, 0));
        bar = d.progress_open(kLocatingRegions, f);
    });
    if (found.failure) {
        d.message_wait({found.failure->text}, found.failure->title, MsgIcon::Warn);
        d.progress_close(bar);
        return std::nullopt;
    }
    d.progress_close(bar);
    return compose_summary(found.regions);
}

}  // namespace

std::optional<ColorArray> locate_regions(const ColorArray& im_crop) { return locate(im_crop); }
std::optional<ColorArray> locate_regions(ColorArray&& im_crop) { return locate(std::move(im_crop)); }

}  // namespace cw
