#include "image_input/periodicity.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image_input/signal_peaks.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"

namespace cw {

namespace {

bool power_of_two(size_t n) { return n > 0 && (n & (n - 1)) == 0; }

// Iterative Cooley-Tukey; `sign` -1 forward, +1 backward (unscaled).
ComplexVector radix2(ComplexVector a, int sign) {
    const size_t n = a.size();
    if (!power_of_two(n)) return {};
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = sign * 2 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(ang), std::sin(ang));
        std::vector<std::complex<double>> tw(len / 2);
        tw[0] = 1;
        // Twiddles by direct evaluation every so often keep rounding from building up.
        for (size_t k = 1; k < len / 2; ++k)
            tw[k] = k % 64 == 0 ? std::polar(1.0, ang * static_cast<double>(k)) : tw[k - 1] * step;
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * tw[k];
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    }
    return a;
}

}  // namespace

FourierPair radix2_fourier() {
    return {[](const ComplexVector& x) { return radix2(x, -1); },
            [](const ComplexVector& x) {
                ComplexVector y = radix2(x, +1);
                for (auto& v : y) v /= static_cast<double>(y.size());
                return y;
            }};
}

std::optional<Periodicity> periodicity(const std::vector<double>& samples,
                                       const FourierPair& fourier) {
    const size_t n = samples.size();
    if (n / 2 < kPeriodScan / 2 + 1) return std::nullopt;
    Periodicity out;
    out.first = n / 2 - kPeriodScan / 2;
    std::vector<double> stretch(samples.begin() + static_cast<ptrdiff_t>(out.first - 1),
                                samples.begin() + static_cast<ptrdiff_t>(out.first - 1 + kPeriodScan));
    double mean = 0;
    for (double v : stretch) mean += v;
    mean /= static_cast<double>(kPeriodScan);
    for (double& v : stretch) v -= mean;
    out.stretch = smooths(stretch, 7);

    // Zero padding on both sides keeps the circular transform from wrapping lags around.
    const size_t pad = kPeriodScan / 2, len = 2 * kPeriodScan;
    ComplexVector padded(len, 0.0);
    for (size_t i = 0; i < kPeriodScan; ++i) padded[pad + i] = out.stretch[i];
    ComplexVector spectrum = fourier.fft(padded);
    if (spectrum.size() != len) return std::nullopt;
    for (auto& v : spectrum) v = std::abs(v);
    const ComplexVector back = fourier.ifft(spectrum);
    if (back.size() != len) return std::nullopt;
    std::vector<double> lag(len);
    for (size_t i = 0; i < len; ++i) lag[i] = std::abs(back[i]);

    // Weights 0.25, 0.5, 0.25 from the values before this step; the two ends kept.
    std::vector<double> smooth = lag;
    for (size_t i = 1; i + 1 < len; ++i) smooth[i] = 0.25 * (lag[i - 1] + lag[i + 1]) + 0.5 * lag[i];
    out.profile.assign(smooth.begin(), smooth.begin() + static_cast<ptrdiff_t>(kPeriodLags));

    // Values 2048 .. 16384 (1-based): away from the zero-lag hump.
    const double pkthresh =
        0.5 * *std::max_element(out.profile.begin() + (kPeriodScan / 16 - 1), out.profile.end());
    const std::vector<double> pks = pk_poslocs(out.profile, pkthresh);
    if (pks.size() == 1 && pks[0] == 0) return out;  // no peak: no period to propose
    size_t best = 0;
    for (double p : pks) {
        const size_t pos = static_cast<size_t>(round_half_away(p));  // 1-based
        if (best == 0 || out.profile[pos - 1] > out.profile[best - 1]) best = pos;
    }
    out.kperiod = static_cast<int>(best) - 1;  // value 1 is lag 0
    return out;
}

PeriodicityPlotTexts periodicity_plot_texts(int kperiod) {
    const std::string k = num2str(kperiod);
    return {"Original signal: See the Periodicity plot for a clearer measurement.",
            "Periodicity plot: Periodicity is first major peak location (above 0):  " + k +
                " most likely",
            "Zoom in (several times if needed) to see exact peak location:  ",
            "Most likely periodicity:  " + k, "(Try this number for Width in pixels.)"};
}

void draw_periodicity_plots(const Periodicity&) {
    // To be drawn through the graphics layer: two plain windows at figposition([960 480]),
    // the stretch against its sample number (x up to kPeriodScan, zoom and grid on), then the
    // profile against lags 0 .. 16383 with the texts of periodicity_plot_texts.
}

void periodicity_diagnostic(const std::vector<double>& samples) {
    const std::optional<Periodicity> result = periodicity(samples);
    if (!result) {
        log_line("Too few samples for the periodicity diagnostic: " +
                 num2str(static_cast<double>(samples.size())));
        return;
    }
    draw_periodicity_plots(*result);
    if (result->kperiod)
        log_line(num2str(*result->kperiod) + " is the most likely periodicity.");
    else
        log_line("No periodicity found.");
}

}  // namespace cw
