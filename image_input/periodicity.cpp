#include "image_input/periodicity.h"

#include <algorithm>
#include <cmath>

#include "image_input/signal_peaks.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/numerics/fft.h"

namespace cw {

std::optional<Periodicity> periodicity(const std::vector<double>& samples) {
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
    std::vector<double> padded(len, 0.0);
    std::copy(out.stretch.begin(), out.stretch.end(), padded.begin() + static_cast<ptrdiff_t>(pad));
    std::vector<Complex> spectrum = fft(padded);
    for (Complex& v : spectrum) v = std::abs(v);
    const std::vector<double> lag = magnitudes(ifft(spectrum));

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
