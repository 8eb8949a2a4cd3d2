// Large buffers kept for reuse: a buffer let go of serves the next array of its size as it is
// (no new memory, no fill), only large ones are kept and only a few; new and copied large
// arrays hold the values they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/core/array.h"
#include "platform/core/memory.h"

namespace cw {
namespace {

constexpr size_t kLarge = kLargeBytes / sizeof(double) + 1000;  // values of a large buffer

class KeptBuffers : public ::testing::Test {
protected:
    void SetUp() override { drop_kept_buffers(); }
    void TearDown() override { drop_kept_buffers(); }
};

TEST_F(KeptBuffers, ABufferLetGoOfServesTheNextOfItsSizeAsItIs) {
    std::vector<double> v(kLarge);
    std::iota(v.begin(), v.end(), 0.0);
    const double* storage = v.data();
    keep_buffer(std::move(v));
    EXPECT_TRUE(take_kept_buffer(kLarge + 1).empty()) << "another size";
    const std::vector<double> again = take_kept_buffer(kLarge);
    ASSERT_EQ(again.size(), kLarge);
    EXPECT_EQ(again.data(), storage);
    EXPECT_EQ(again[12345], 12345.0) << "old contents, no fill";
    EXPECT_TRUE(take_kept_buffer(kLarge).empty()) << "taken once";

    std::vector<double> small(1000);
    keep_buffer(std::move(small));
    EXPECT_TRUE(take_kept_buffer(1000).empty()) << "small buffers are simply freed";
}

TEST_F(KeptBuffers, AFewAreKeptTheOldestGoesFirst) {
    std::vector<const double*> storage;
    for (size_t i = 0; i < 5; ++i) {
        std::vector<double> v(kLarge + i);
        storage.push_back(v.data());
        keep_buffer(std::move(v));
    }
    EXPECT_TRUE(take_kept_buffer(kLarge).empty()) << "the oldest went";
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(take_kept_buffer(kLarge + i).data(), storage[i]) << i;
    std::vector<double> v(kLarge);
    keep_buffer(std::move(v));
    drop_kept_buffers();
    EXPECT_TRUE(take_kept_buffer(kLarge).empty());
}

TEST_F(KeptBuffers, AShrunkBufferServesWhatItWasMadeFor) {
    // (the print test's search leaves its crop's buffer holding the smaller framed crop)
    std::vector<double> v(kLarge, 7.0);
    const double* storage = v.data();
    v.resize(kLarge / 4);
    keep_buffer(std::move(v));
    const std::vector<double> again = take_kept_buffer(kLarge);
    ASSERT_EQ(again.size(), kLarge);
    EXPECT_EQ(again.data(), storage);
    EXPECT_EQ(again[0], 7.0);
    EXPECT_EQ(again[kLarge - 1], 0.0) << "what it lacked is filled";
}

TEST_F(KeptBuffers, ArraysRecycledAndUnfilled) {
    const int rows = static_cast<int>(kLarge / 3 / 100) + 1;
    ColorArray a(rows, 100, 3, 0.5);
    const double* storage = a.data.data();
    recycle(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.rows, 0);
    // the same number of values in another shape takes it; its values are the old ones
    const ColorArray b = unfilled(100, rows, 3);
    EXPECT_EQ(b.data.data(), storage);
    EXPECT_EQ(b.rows, 100);
    EXPECT_EQ(b.cols, rows);
    EXPECT_EQ(b.size(), static_cast<size_t>(rows) * 300);
    EXPECT_EQ(b(99, rows - 1, 2), 0.5);
    // none kept: a new array
    const ColorArray c = unfilled(2, 3, 3);
    EXPECT_EQ(c, ColorArray(2, 3, 3));
}

TEST_F(KeptBuffers, ArraysMadeWithAValueHoldItAfterBuffersWereReused) {
    // a kept buffer serves unfilled() only, and memory the allocator hands out again is
    // written over: zeros stay zeros (and -0.0 stays negative) whatever was there before
    const int rows = static_cast<int>(kLarge / 3 / 100) + 1;
    auto holds_only = [](const ColorArray& a, double v) {
        return std::all_of(a.data.begin(), a.data.end(), [&](double x) {
            return x == v && std::signbit(x) == std::signbit(v);
        });
    };
    const size_t n = static_cast<size_t>(rows) * 300;
    for (const double fill : {0.0, -0.0, 0.5}) {
        SCOPED_TRACE(fill);
        ColorArray old(rows, 100, 3, std::nan(""));
        const double* storage = old.data.data();
        recycle(std::move(old));
        {
            const std::vector<double> freed(n, 7.0);  // (freed on leaving)
        }
        EXPECT_TRUE(holds_only(ColorArray(rows, 100, 3, fill), fill));
        EXPECT_TRUE(holds_only(ColorArray(rows, 100, 3, fill), fill)) << "in memory freed just before";
        EXPECT_TRUE(holds_only(zeros(100, rows, 3), 0.0));
        EXPECT_EQ(unfilled(rows, 100, 3).data.data(), storage) << "still kept for unfilled()";
    }
    const Array3<uint8_t> bytes(static_cast<int>(kLargeBytes / 1000) + 1, 1000, 1);
    EXPECT_TRUE(std::all_of(bytes.data.begin(), bytes.data.end(), [](uint8_t b) { return b == 0; }));
}

TEST(LargeArrays, NewAndCopiedHoldTheirValues) {
    const int rows = static_cast<int>(kLarge / 3 / 100) + 1;
    const ColorArray a(rows, 100, 3, 0.25);
    EXPECT_EQ(std::accumulate(a.data.begin(), a.data.end(), 0.0), 0.25 * static_cast<double>(a.size()));
    ColorArray b = a;
    EXPECT_EQ(b, a);
    EXPECT_NE(b.data.data(), a.data.data());
    b(0, 0, 0) = 1;
    EXPECT_EQ(a(0, 0, 0), 0.25) << "a copy of its own";
    // assigned over a smaller and a larger array, and onto itself
    ColorArray small(1, 1, 3), large(rows + 5, 100, 3, 9.0);
    small = a;
    large = a;
    EXPECT_EQ(small, a);
    EXPECT_EQ(large, a);
    const ColorArray& same = large;
    large = same;
    EXPECT_EQ(large, a);
    const ColorArray moved = std::move(b);
    EXPECT_EQ(moved(0, 0, 0), 1.0);
}

}  // namespace
}  // namespace cw
