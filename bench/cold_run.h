// Cold figures: a first call measured in a fresh process of this program, where no buffer has
// been used before and nothing is cached, beside the warm figures of the same benchmark.
//
// A benchmark registers what it measures cold under a name; cold_ms(name, what) starts this
// program again with CW_BENCH_COLD=name:what, and there main() runs only that measurement
// (setup untimed, then one timed call) and prints its milliseconds.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace cw::bench {

// Returns the milliseconds of the one call it times (the setup before it is not timed).
using ColdMeasure = std::function<double(const std::string& what)>;

// Registers a measurement at start-up: `static const bool r = register_cold("name", ...);`.
bool register_cold(const std::string& name, ColdMeasure measure);

// The measurement run in a fresh process; nothing when that process fails.
std::optional<double> cold_ms(const std::string& name, const std::string& what);

// For main(): when CW_BENCH_COLD is set, runs that measurement, prints "cold_ms=<ms>" and
// returns the exit status; nothing otherwise.
std::optional<int> run_cold_request();

}  // namespace cw::bench
