// clear_vector_state must really leave the AVX upper state unused: while it is in use, the
// colour engine's transforms and libm run several times slower.
#include <gtest/gtest.h>

#include <cpuid.h>

#include <cstdint>

#include "platform/core/vector_state.h"
#include "platform/ui/callbacks.h"

namespace cw {
namespace {

#if defined(__x86_64__)
// XGETBV with ECX = 1 tells which register states are in use (bit 2: AVX upper halves).
bool can_read_in_use() {
    unsigned a, b, c, d;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xd, 1, &a, &b, &c, &d) &&
           (a & 4u);
}
uint32_t in_use() {
    uint32_t lo, hi;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return lo;
}
// Not an AVX function: the compiler would clear the state again on its way out.
void dirty_upper() { asm volatile("vinsertf128 $1, %%xmm0, %%ymm15, %%ymm15" ::: "xmm15"); }

TEST(VectorState, ClearingLeavesTheUpperHalvesUnused) {
    if (!can_read_in_use()) GTEST_SKIP() << "the CPU cannot tell its register state";
    dirty_upper();
    ASSERT_TRUE(in_use() & 4u);
    clear_vector_state();
    EXPECT_FALSE(in_use() & 4u);
}

// Every user action enters through a callback: it must start clean, whatever Qt left behind.
TEST(VectorState, CallbacksStartClean) {
    if (!can_read_in_use()) GTEST_SKIP() << "the CPU cannot tell its register state";
    uint32_t seen = 4u;
    callbacks("vector_state_test").add("probe_Callback", Callback([&](Control, const Event&) {
        seen = in_use();
    }));
    dirty_upper();
    ASSERT_TRUE(callbacks("vector_state_test").run("probe_Callback"));
    EXPECT_FALSE(seen & 4u);
}
#endif

}  // namespace
}  // namespace cw
