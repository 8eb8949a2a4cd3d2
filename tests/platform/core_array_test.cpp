/*
 * Checks the array type and its free functions against small hand-computed values. Several cases
 * take their input from labelled(), so a wrong index shows up as a readable wrong number. Element
 * access counts from zero, while the column and row range helpers count from one and include both
 * ends. Mismatched shapes must throw std::invalid_argument, and ranges or plane numbers outside
 * the array std::out_of_range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/array.h"

namespace cw {
namespace {

// A 2 x 3 image with 2 channels whose values say where they are: 100*row + 10*col + chan.
ColorArray labelled(int rows = 2, int cols = 3, int chans = 2) {
    ColorArray a(rows, cols, chans);
    // Labels stay unique only while cols and chans are at most 10: column 10 of row 0 would read
    // 100, the same as column 0 of row 1.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (int k = 0; k < chans; ++k) a(r, c, k) = 100 * r + 10 * c + k;
    return a;
}

TEST(ArrayLayout, PixelsAreInterleavedRowByRow) {
    ColorArray a = labelled();
    // The channel varies fastest, then the column, then the row: 110 (row 1, column 1, channel 0)
    // sits at index (1*3 + 1)*2 = 8.
    EXPECT_EQ(a.data, (std::vector<double>{0, 1, 10, 11, 20, 21, 100, 101, 110, 111, 120, 121}));
}

TEST(ArrayLayout, ImageToListRunsColumnByColumn) {
    // The list runs against the storage order: entry i comes from row i % 2 and column i / 2, so
    // entry 3 is row 1, column 1.
    ColorArray list = to_list(labelled());
    ASSERT_EQ(list.rows, 6);
    ASSERT_EQ(list.cols, 1);
    ASSERT_EQ(list.chans, 2);
    // first column top to bottom, then the next column
    const double firsts[] = {0, 100, 10, 110, 20, 120};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.pixel(i)[0], firsts[i]) << i;
        EXPECT_EQ(list.pixel(i)[1], firsts[i] + 1) << i;
    }
    // The list no longer knows its image shape, so the caller gives it; 4 x 2 would need 8 pixels
    // and there are 6.
    EXPECT_EQ(from_list(list, 2, 3), labelled());
    EXPECT_THROW(from_list(list, 4, 2), std::invalid_argument);
}

TEST(ArrayLayout, ChannelsAsColumnsKeepsEachColour) {
    ColorArray list = list_of({{1, 2, 3}, {4, 5, 6}});
    Matrix m = channels_as_columns(list);
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.cols, 3);
    EXPECT_EQ(m(1, 0), 4);
    EXPECT_EQ(columns_as_channels(m), list);
}

TEST(ArrayZones, OneBasedInclusiveColumnRanges) {
    ColorArray a(2, 1088, 3);
    for (int c = 0; c < 1088; ++c) a(1, c, 2) = c + 1;  // 1-based column number
    // 577 to 832 is 832 - 577 + 1 = 256 columns, zero-based 576 to 831.
    ColorArray zone = cols(a, 577, 832);
    EXPECT_EQ(zone.cols, 256);
    EXPECT_EQ(zone(1, 0, 2), 577);
    EXPECT_EQ(zone(1, 255, 2), 832);
    EXPECT_EQ(cols(a, 1088, 1088)(1, 0, 2), 1088);
    EXPECT_THROW(cols(a, 0, 10), std::out_of_range);
    EXPECT_THROW(cols(a, 833, 1089), std::out_of_range);

    ColorArray b = zeros(2, 1088, 3);
    set_cols(b, 577, zone);
    EXPECT_EQ(b(1, 576, 2), 577);
    EXPECT_EQ(b(1, 575, 2), 0);
    // The width comes from the zone: 900 + 256 - 1 = 1155 would run past column 1088.
    EXPECT_THROW(set_cols(b, 900, zone), std::out_of_range);

    ColorArray r = rows_of(labelled(3, 2, 1), 2, 3);
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r(0, 1), 110);
}

TEST(ArrayPlanes, ExtractAndStack) {
    ColorArray a = labelled();
    ColorArray p1 = plane(a, 1);
    EXPECT_EQ(p1.chans, 1);
    EXPECT_EQ(p1(1, 2), 121);
    EXPECT_EQ(stack_planes<double>({plane(a, 0), p1}), a);
    EXPECT_THROW(plane(a, 2), std::out_of_range);
    // Both planes hold two values, but an equal count is not enough: rows and columns must match.
    EXPECT_THROW(stack_planes<double>({zeros(1, 2), zeros(2, 1)}), std::invalid_argument);
}

TEST(ArrayConcat, SideBySideAndAbove) {
    ColorArray a = labelled(2, 1, 1), b = labelled(2, 2, 1);
    ColorArray s = cat_cols(a, b);
    EXPECT_EQ(s.cols, 3);
    EXPECT_EQ(s(1, 2), 110);
    EXPECT_EQ(cat_rows(b, b).rows, 4);
    // An empty array joins as nothing, although its row count differs.
    EXPECT_EQ(cat_cols(ColorArray{}, b), b);
    EXPECT_THROW(cat_cols(a, labelled(3, 1, 1)), std::invalid_argument);
    ColorArray rep = repmat(list_of({{1, 2}}), 2, 3);
    EXPECT_EQ(rep.rows, 2);
    EXPECT_EQ(rep.cols, 3);
    EXPECT_EQ(rep(1, 2, 1), 2);
}

TEST(ArrayMath, ElementwiseAndReductions) {
    ColorArray a = list_of({{1, 2}, {3, 4}});
    EXPECT_EQ((a + a).data, (std::vector<double>{2, 4, 6, 8}));
    EXPECT_EQ((1.0 - a).data, (std::vector<double>{0, -1, -2, -3}));
    // The product is per element, not a matrix product: 1, 4, 9, 16 before the division.
    EXPECT_EQ((a * a / a - 1.0).data, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_THROW(a + list_of({{1, 2}}), std::invalid_argument);
    EXPECT_EQ(min_all(a), 1);
    EXPECT_EQ(max_all(a), 4);
    EXPECT_EQ(sum_all(a), 10);
    EXPECT_EQ(mean_all(a), 2.5);
    EXPECT_EQ(max_per_channel(a), (std::vector<double>{3, 4}));
    EXPECT_EQ(mean_per_channel(a), (std::vector<double>{2, 3}));
    EXPECT_TRUE(std::isnan(max_all(ColorArray{})));
    EXPECT_EQ(sum_all(ColorArray{}), 0);
}

TEST(ArrayBuilders, LinspaceColonSort) {
    EXPECT_EQ(linspace(0, 1, 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    // A single point is the upper end, not the lower.
    EXPECT_EQ(linspace(0, 1, 1), (std::vector<double>{1}));
    EXPECT_TRUE(linspace(0, 1, 0).empty());
    // 0.1 has no exact binary form, yet the end point 1 must still be counted.
    EXPECT_EQ(colon(0, 0.1, 1).size(), 11u);
    EXPECT_EQ(colon(5, -2, 0), (std::vector<double>{5, 3, 1}));
    EXPECT_TRUE(colon(1, 1, 0).empty());
    // Indices are zero-based and ties keep their order: the two 1s stay as 1, then 3.
    EXPECT_EQ(sort_index({3, 1, 2, 1}), (std::vector<size_t>{1, 3, 2, 0}));
}

}  // namespace
}  // namespace cw
