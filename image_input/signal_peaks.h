// Smoothing and peak location on one-dimensional signals. Sample indices and returned
// positions are 1-based, as the periodicity diagnostic and its plots count them.
#pragma once

#include <vector>

namespace cw {

// The signal smoothed with a normalised sine window of `nwin` samples (made odd by adding one
// to an even length); a window shorter than 3 returns the signal unchanged. The ends are
// extended with copies of the first and last samples. Needs at least one sample.
std::vector<double> smooths(const std::vector<double>& fnin, int nwin);

// Positions of the peaks above `thresh` (strictly), refined to a fraction of a sample by
// exactpk, in increasing order; the single value 0 when there is none. A peak is a rise then
// a fall, the first sample of a plateau reached by a rise, or the last sample of a plateau
// left by a fall; of two neighbouring candidates only the first counts. Samples 1, 2, N - 1
// and N are never peaks.
std::vector<double> pk_poslocs(const std::vector<double>& array, double thresh);

struct ExactPeaks {
    std::vector<double> exloc;  // refined positions, one per location
    std::vector<double> examp;  // interpolated heights there
};

// Refines whole-sample peak locations `loc` (each within 1..N) of `arr` (at least 4 samples)
// to the vertex of the parabola through the three samples around each, moved at most one
// sample, and interpolates the height there from the two neighbouring parabolas.
ExactPeaks exactpk(const std::vector<double>& arr, const std::vector<double>& loc);

}  // namespace cw
