// Discrete Fourier transform of any length (FFTW).
//
// fft:  X[k] = sum_n x[n] exp(-2 pi i k n / N)
// ifft: x[n] = (1/N) sum_k X[k] exp(+2 pi i k n / N), so ifft(fft(x)) gives x back.
// An empty input gives an empty result. Safe to call from several threads.
#pragma once

#include <complex>
#include <vector>

namespace cw {

using Complex = std::complex<double>;

std::vector<Complex> fft(const std::vector<Complex>& x);
std::vector<Complex> fft(const std::vector<double>& x);
std::vector<Complex> ifft(const std::vector<Complex>& X);

// |z| of every element.
std::vector<double> magnitudes(const std::vector<Complex>& z);

}  // namespace cw
