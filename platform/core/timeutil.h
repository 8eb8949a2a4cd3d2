// Date and time texts, and elapsed time.
#pragma once

#include <chrono>
#include <string>

namespace cw {

using Clock = std::chrono::system_clock;

// "12-Dec-2026 14:05:09": the default date text (local time, English month).
std::string date_text(Clock::time_point t = Clock::now());
// "2026-12-12 14:05:09".
std::string date_text_iso(Clock::time_point t = Clock::now());

// Elapsed seconds since construction or the last restart (tic/toc).
class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    void restart() { start_ = std::chrono::steady_clock::now(); }
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace cw
