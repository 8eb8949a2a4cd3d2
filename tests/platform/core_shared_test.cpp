#include "platform/core/shared.h"

#include <gtest/gtest.h>

#include "platform/core/array.h"

namespace cw {
namespace {

TEST(Shared, CopiesShareOneBufferUntilOneWrites) {
    Shared<ColorArray> a = zeros(4, 5, 3);
    const double* buffer = a->data.data();
    Shared<ColorArray> b = a;
    Shared<ColorArray> c;
    c = b;
    EXPECT_TRUE(b.same_buffer(a));
    EXPECT_TRUE(c.same_buffer(a));
    EXPECT_EQ(b->data.data(), buffer);

    // The writer gets a buffer of its own; the others keep theirs, unchanged.
    b.edit()(1, 2, 0) = 7;
    EXPECT_FALSE(b.same_buffer(a));
    EXPECT_EQ((*b)(1, 2, 0), 7);
    EXPECT_EQ((*a)(1, 2, 0), 0);
    EXPECT_EQ((*c)(1, 2, 0), 0);
    EXPECT_EQ(a->data.data(), buffer);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == c);

    // A buffer held by one copy only is written in place.
    const double* own = b->data.data();
    b.edit()(0, 0, 0) = 1;
    EXPECT_EQ(b->data.data(), own);

    // A new value replaces the buffer for this copy alone.
    c = ones(2, 2, 1);
    EXPECT_EQ(c->rows, 2);
    EXPECT_EQ(a->rows, 4);
}

TEST(Shared, ReleaseHandsBackOnlyAValueNoOtherCopyHolds) {
    Shared<ColorArray> a = zeros(4, 5, 3);
    Shared<ColorArray> b = a;
    // Another copy still reads it: nothing handed back, the other copy keeps its value.
    EXPECT_TRUE(b.release().empty());
    EXPECT_TRUE(b->empty());
    EXPECT_EQ(a->rows, 4);
    // The last holder hands its buffer back.
    const double* buffer = a->data.data();
    const ColorArray back = a.release();
    EXPECT_EQ(back.data.data(), buffer);
    EXPECT_TRUE(a->empty());
}

TEST(Shared, NoValueReadsAsEmptyAndComparesByValue) {
    Shared<ColorArray> none;
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(none == ColorArray());
    EXPECT_TRUE(none == Shared<ColorArray>(ColorArray()));
    const ColorArray& read = none;  // the value itself, for functions that take one
    EXPECT_EQ(read.rows, 0);
    none.edit() = zeros(1, 1, 3);
    EXPECT_EQ(none->chans, 3);

    // Equal values in different buffers are equal; moving leaves no value behind.
    Shared<ColorArray> a = filled(2, 3, 3, 0.5), b = filled(2, 3, 3, 0.5);
    EXPECT_FALSE(a.same_buffer(b));
    EXPECT_TRUE(a == b);
    Shared<ColorArray> moved = std::move(a);
    EXPECT_TRUE(moved == b);
}

// What copies of records cost before their arrays were shared, kept for the benchmarks.
TEST(Shared, DeepCopiesCopyTheValueAsPlainMembersDid) {
    Shared<ColorArray>::deep_copies() = true;
    Shared<ColorArray> a = zeros(4, 5, 3);
    Shared<ColorArray> b = a;
    EXPECT_FALSE(b.same_buffer(a));
    EXPECT_TRUE(b == a);
    // Assigned into the memory it has, as a vector member is.
    const double* own = b->data.data();
    b = a;
    EXPECT_EQ(b->data.data(), own);
    EXPECT_FALSE(b.same_buffer(a));
    Shared<ColorArray>::deep_copies() = false;
    Shared<ColorArray> c = a;
    EXPECT_TRUE(c.same_buffer(a));
}

}  // namespace
}  // namespace cw
