// Tabulated functions (x, y) as the interpolators take them.
#pragma once

#include <optional>
#include <vector>

namespace cw {

struct SortedTable {
    std::vector<double> x;  // strictly increasing, no NaN
    std::vector<double> y;
};

// The pairs sorted by x; nullopt when the lengths differ, an x is NaN or an x repeats.
std::optional<SortedTable> sorted_table(const std::vector<double>& x,
                                        const std::vector<double>& y);

}  // namespace cw
