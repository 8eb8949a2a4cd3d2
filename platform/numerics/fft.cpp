/*
 * Both fft overloads and ifft pass their samples to one helper, which builds, runs and destroys an
 * FFTW plan on its own copy. The lock covers building and destroying but not the run, so
 * transforms can overlap. FFTW scales neither direction, so ifft divides by N itself.
 */
#include "platform/numerics/fft.h"

#include <fftw3.h>

#include <climits>
#include <mutex>

namespace cw {

namespace {

// FFTW's planner is not thread-safe; running a plan is.
std::mutex& planner_mutex() {
    static std::mutex m;
    return m;
}

std::vector<Complex> transform(std::vector<Complex> data, int sign) {
    // FFTW takes the length as an int, so a larger size would not survive the cast below.
    if (data.empty() || data.size() > static_cast<size_t>(INT_MAX)) return {};
    // std::complex<double> has the layout of fftw_complex.
    auto* buf = reinterpret_cast<fftw_complex*>(data.data());
    fftw_plan plan;
    {
        std::lock_guard<std::mutex> lock(planner_mutex());
        // FFTW_ESTIMATE leaves the array alone while planning; in place is fine.
        plan = fftw_plan_dft_1d(static_cast<int>(data.size()), buf, buf, sign, FFTW_ESTIMATE);
    }
    if (!plan) return {};
    fftw_execute(plan);
    {
        // Destroying a plan also touches the planner's shared state, hence the same lock.
        std::lock_guard<std::mutex> lock(planner_mutex());
        fftw_destroy_plan(plan);
    }
    return data;
}

}  // namespace

std::vector<Complex> fft(const std::vector<Complex>& x) { return transform(x, FFTW_FORWARD); }

std::vector<Complex> fft(const std::vector<double>& x) {
    // Imaginary parts become 0, and all N bins come back, not just the N/2 + 1 independent ones.
    return transform(std::vector<Complex>(x.begin(), x.end()), FFTW_FORWARD);
}

std::vector<Complex> ifft(const std::vector<Complex>& X) {
    std::vector<Complex> x = transform(X, FFTW_BACKWARD);
    // With an empty x the loop has nothing to scale, so this quotient goes unused. For N = 4, {1,
    // 1, 1, 1} transforms to {4, 0, 0, 0}, comes back as four 4s, and 0.25 restores the 1s.
    const double scale = 1.0 / static_cast<double>(x.size());
    for (Complex& v : x) v *= scale;
    return x;
}

std::vector<double> magnitudes(const std::vector<Complex>& z) {
    std::vector<double> out(z.size());
    for (size_t i = 0; i < z.size(); ++i) out[i] = std::abs(z[i]);
    return out;
}

}  // namespace cw
