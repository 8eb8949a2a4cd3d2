/*
 * Splits a colour array into single-channel columns and joins such columns back into a list, both
 * in column order so that the two directions match.
 */
#include "colour/components.h"

namespace cw {

std::vector<Matrix> list_columns(const ColorArray& a) {
    const ColorArray list = a.cols == 1 ? a : to_list(a);
    std::vector<Matrix> out;
    for (int k = 0; k < list.chans; ++k) out.push_back(plane(list, k));
    return out;
}

ColorArray join_columns(const std::vector<const Matrix*>& columns) {
    if (columns.empty()) return {};
    const size_t n = columns.front()->size();
    // All columns are checked before copying, because the loop below reads n elements from each
    // one.
    for (const Matrix* c : columns)
        if (c->chans != 1 || c->size() != n) return {};
    ColorArray out(static_cast<int>(n), 1, static_cast<int>(columns.size()));
    for (size_t k = 0; k < columns.size(); ++k) {
        const Matrix& c = *columns[k];
        const Matrix col = c.cols == 1 ? c : to_list(c);  // column order
        for (size_t i = 0; i < n; ++i) out.pixel(i)[k] = col.data[i];
    }
    return out;
}

}  // namespace cw
