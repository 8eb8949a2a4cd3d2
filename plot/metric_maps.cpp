#include "plot/metric_maps.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "colour/colour_difference.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"

namespace cw {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kHueDistanceOffset = 4.440892098500626e-15;  // twenty machine epsilons

// Target rows (0-based, end excluded) whose hue difference is left out of the target maps.
constexpr int kTopRowsEnd = 6, kBottomRowsBegin = 232;

const std::array<const char*, kLastMetric + 1> kTitles = {
    "",
    "\\DeltaE*_a_b",
    "\\DeltaC*_a_b",
    "\\DeltaE*_9_4",
    "\\DeltaC*_9_4",
    "\\DeltaE*_C_M_C",
    "\\DeltaC*_C_M_C",
    "\\DeltaE_0_0",
    "\\DeltaC_0_0",
    "\\Delta L*",
    "\\Delta Chroma",
    "\\Delta |Hue distance|",
    "\\Delta Hue (degrees)",
    "L* (input)",
    "L* (output)",
    "Chroma (input)",
    "Chroma (output)",
};

inline double capped_L(const double* p) { return std::min(p[0], 100.0); }
inline double chroma(const double* p) { return std::sqrt(p[1] * p[1] + p[2] * p[2]); }

// A colour too dark or too near grey for its hue angle to mean anything. The test is on
// magnitudes: a strongly chromatic blue (a* and b* both negative) keeps its hue.
inline bool no_hue(const double* p) {
    return std::max(std::fabs(p[1]), std::fabs(p[2])) < 2 || p[0] < 2;
}

// Reference minus sample, folded into [-200, 200] so that a pair across the +-180 seam gives
// its short difference. Every pixel stands alone: no unwrap along the rows, whose steps
// masked runs would break.
inline double hue_angle_difference(const double* s, const double* r) {
    if (no_hue(s) || no_hue(r)) return 0;
    const double h_r = std::atan2(r[2], r[1]) * kDegreesPerRadian;
    const double h_s = std::atan2(s[2], s[1]) * kDegreesPerRadian;
    double d = h_r - h_s;
    if (d > 200)
        d -= 360;
    else if (d < -200)
        d += 360;
    return d;
}

// Runs f(sample pixel, reference pixel) over rows [r0, r1) into temp.
template <class F>
void each_pixel(const ColorArray& s, const ColorArray& r, int r0, int r1, Matrix& temp, F f) {
    const size_t first = static_cast<size_t>(r0) * s.cols;
    const size_t last = static_cast<size_t>(r1) * s.cols;
    const double* ps = s.data.data();
    const double* pr = r.data.data();
    double* out = temp.data.data();
    for (size_t i = first; i < last; ++i) out[i] = f(ps + 3 * i, pr + 3 * i);
}

// Runs q(pixel) over rows [r0, r1) of one image into temp.
template <class Q>
void each_pixel_of(const ColorArray& image, int r0, int r1, Matrix& temp, Q q) {
    each_pixel(image, image, r0, r1, temp, [q](const double* p, const double*) { return q(p); });
}

}  // namespace

std::string finderr_title(int difplt) {
    if (difplt < kFirstMetric || difplt > kLastMetric) return {};
    return kTitles[difplt];
}

bool finderr_accepts(const ColorArray& samplab, const ColorArray& reflab, int difplt) {
    return samplab.same_shape(reflab) && samplab.chans == 3 && difplt >= kFirstMetric &&
           difplt <= kLastMetric;
}

void HueDistanceMinima::merge(const HueDistanceMinima& block) {
    chroma_difference = std::min(chroma_difference, block.chroma_difference);
    squared = std::min(squared, block.squared);
}

HueDistanceMinima finderr_rows(const ColorArray& samplab, const ColorArray& reflab, int difplt,
                               int pltype, int row_begin, int row_end, Matrix& temp) {
    HueDistanceMinima minima;
    row_begin = std::max(row_begin, 0);
    row_end = std::min(row_end, samplab.rows);
    if (row_begin >= row_end || temp.rows != samplab.rows || temp.cols != samplab.cols ||
        temp.chans != 1)
        return minima;
    const ColorArray& s = samplab;
    const ColorArray& r = reflab;

    const DiffMap entry = diff_map(difplt);
    // The colour-difference entries come in pairs, Delta-E and Delta-C of one formula.
    if (entry <= DiffMap::DeltaC00) {
        const int nce = (difplt + 1) / 2;
        const bool full = difplt % 2 == 1;
        each_pixel(s, r, row_begin, row_end, temp,
                   [nce, full](const double* ps, const double* pr) {
                       const PixelDifference d = colorerr_pixel(ps, pr, nce);
                       return full ? d.Delta_E : d.Delta_C;
                   });
        return minima;
    }
    switch (entry) {
        case DiffMap::DeltaL:
            each_pixel(s, r, row_begin, row_end, temp, [](const double* ps, const double* pr) {
                return capped_L(ps) - capped_L(pr);
            });
            break;
        case DiffMap::DeltaChroma:
            each_pixel(s, r, row_begin, row_end, temp, [](const double* ps, const double* pr) {
                return chroma(ps) - chroma(pr);
            });
            break;
        case DiffMap::DeltaHueDistance:
            each_pixel(s, r, row_begin, row_end, temp, [&](const double* ps, const double* pr) {
                const double dc = chroma(ps) - chroma(pr);
                const double da = ps[1] - pr[1], db = ps[2] - pr[2];
                const double sum = da * da + db * db - dc * dc + kHueDistanceOffset;
                minima.chroma_difference = std::min(minima.chroma_difference, dc);
                minima.squared = std::min(minima.squared, sum);
                // The root of a negative sum is imaginary: its real part, 0, is shown.
                return sum > 0 ? std::sqrt(sum) : 0.0;
            });
            break;
        case DiffMap::DeltaHueAngle:
            each_pixel(s, r, row_begin, row_end, temp, [](const double* ps, const double* pr) {
                return hue_angle_difference(ps, pr);
            });
            // The target's plot types leave out the zones' extreme rows.
            if (plot_type(pltype) < PlotType::Image)
                for (int row = row_begin; row < row_end; ++row)
                    if (row < kTopRowsEnd || row >= kBottomRowsBegin)
                        std::fill_n(temp.data.begin() + static_cast<ptrdiff_t>(row) * temp.cols,
                                    temp.cols, 0.0);
            break;
        // L* and chroma of the input (the reference) and of the output (the sample).
        case DiffMap::LInput: each_pixel_of(r, row_begin, row_end, temp, capped_L); break;
        case DiffMap::LOutput: each_pixel_of(s, row_begin, row_end, temp, capped_L); break;
        case DiffMap::ChromaInput: each_pixel_of(r, row_begin, row_end, temp, chroma); break;
        case DiffMap::ChromaOutput: each_pixel_of(s, row_begin, row_end, temp, chroma); break;
        default:
            break;
    }
    return minima;
}

void report_hue_distance(const HueDistanceMinima& minima) {
    if (!(minima.squared < 0)) return;
    log_line(num2str(minima.chroma_difference));
    log_line(num2str(minima.squared));
}

MetricMap finderr(const ColorArray& samplab, const ColorArray& reflab, int difplt, int pltype) {
    if (!finderr_accepts(samplab, reflab, difplt)) {
        log_line("finderr: needs two L*a*b* images of one size and a Delta entry from 1 to 16");
        return {};
    }
    MetricMap out{Matrix(samplab.rows, samplab.cols, 1), finderr_title(difplt)};
    report_hue_distance(finderr_rows(samplab, reflab, difplt, pltype, 0, samplab.rows, out.temp));
    return out;
}

}  // namespace cw
