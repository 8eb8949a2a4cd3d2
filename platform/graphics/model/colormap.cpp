#include "platform/graphics/model/colormap.h"

#include <algorithm>
#include <cmath>

namespace cw::gfx {

// jet is built from one trapezoid u (a ramp up over n rows, a plateau of n - 1 rows, a ramp
// down over n rows, n = m/4 rounded up) laid three times along the rows: green centred on
// the map, red n rows later, blue n rows earlier. What falls beyond the map is cut off.
ColorArray jet(int m) {
    if (m <= 0) return {};
    const int n = (m + 3) / 4;
    std::vector<double> u;
    for (int i = 1; i <= n; ++i) u.push_back(double(i) / n);
    for (int i = 1; i < n; ++i) u.push_back(1.0);
    for (int i = n; i >= 1; --i) u.push_back(double(i) / n);
    const int len = static_cast<int>(u.size());
    // first row (1-based) of the green trapezoid
    const int g0 = (n + 1) / 2 - (m % 4 == 1 ? 1 : 0) + 1;
    ColorArray map(m, 3, 1, 0.0);
    auto lay = [&](int first_row, int col, bool from_end) {
        std::vector<int> rows;
        for (int i = 0; i < len; ++i) {
            const int r = first_row + i;
            if (r >= 1 && r <= m) rows.push_back(r);
        }
        // rows cut off at the top of the map drop the start of u (blue), rows cut off at the
        // bottom drop its end (red, green)
        const int skip = from_end ? len - static_cast<int>(rows.size()) : 0;
        for (size_t i = 0; i < rows.size(); ++i) map(rows[i] - 1, col) = u[skip + i];
    };
    lay(g0 + n, 0, false);
    lay(g0, 1, false);
    lay(g0 - n, 2, true);
    return map;
}

ColorArray gray(int m) {
    if (m <= 0) return {};
    ColorArray map(m, 3, 1);
    for (int r = 0; r < m; ++r) {
        const double v = m == 1 ? 0.0 : double(r) / (m - 1);
        for (int c = 0; c < 3; ++c) map(r, c) = v;
    }
    return map;
}

ColorArray flip_rows(const ColorArray& map) {
    ColorArray out(map.rows, map.cols, map.chans);
    const size_t row = static_cast<size_t>(map.cols) * map.chans;
    for (int r = 0; r < map.rows; ++r)
        std::copy_n(map.data.begin() + static_cast<ptrdiff_t>(r * row), row,
                    out.data.begin() + static_cast<ptrdiff_t>((map.rows - 1 - r) * row));
    return out;
}

bool is_colormap(const ColorArray& map) {
    if (map.rows < 1 || map.cols != 3 || map.chans != 1) return false;
    return std::all_of(map.data.begin(), map.data.end(),
                       [](double v) { return v >= 0.0 && v <= 1.0; });
}

int colormap_row(double position, int rows) {
    if (rows <= 0) return 0;
    const double p = std::clamp(position, 0.0, 1.0);
    return std::clamp(static_cast<int>(std::floor(p * rows)), 0, rows - 1);
}

std::optional<Rgb> colormap_color(const ColorArray& map, double position) {
    if (std::isnan(position) || map.rows < 1 || map.cols != 3 || map.chans != 1) return std::nullopt;
    const int r = colormap_row(position, map.rows);
    return Rgb{map(r, 0), map(r, 1), map(r, 2)};
}

}  // namespace cw::gfx
