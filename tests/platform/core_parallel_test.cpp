// The row-block loop: every row exactly once, in at most four consecutive parts, the same
// result as one serial call, a clean vector state on every thread, and a part's exception
// handed back to the caller.
#include <gtest/gtest.h>

#include <cpuid.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/parallel.h"

namespace cw {
namespace {

std::vector<std::pair<int, int>> parts_of(int n, int min_part) {
    std::vector<std::pair<int, int>> parts;
    std::mutex m;
    parallel_parts(n, min_part, [&](int first, int end) {
        std::lock_guard<std::mutex> lock(m);
        parts.emplace_back(first, end);
    });
    std::sort(parts.begin(), parts.end());
    return parts;
}

TEST(ParallelParts, CoverEveryRowOnceInAtMostFourConsecutiveParts) {
    EXPECT_LE(worker_threads(), 4);
    EXPECT_GE(worker_threads(), 1);
    for (int rows : {0, 1, 63, 64, 130, 667, 4000}) {
        const auto parts = parts_of(rows, 64);
        EXPECT_LE(parts.size(), 4u) << rows;
        int next = 0;
        for (const auto& [b, e] : parts) {
            EXPECT_EQ(b, next) << rows;
            EXPECT_LT(b, e) << rows;
            next = e;
        }
        EXPECT_EQ(next, rows);
    }
    EXPECT_EQ(parts_of(127, 64).size(), 1u) << "a small image stays on one thread";
    EXPECT_EQ(parts_of(667, 64).size(), static_cast<size_t>(worker_threads()));
}

TEST(ParallelParts, EqualsOneSerialCall) {
    constexpr int rows = 667, cols = 301;
    auto kernel = [](std::vector<double>& out, int b, int e) {
        for (int r = b; r < e; ++r)
            for (int c = 0; c < cols; ++c) out[static_cast<size_t>(r) * cols + c] = std::atan2(r - 300.5, c * 0.7);
    };
    std::vector<double> serial(static_cast<size_t>(rows) * cols), split(serial.size(), NAN);
    kernel(serial, 0, rows);
    std::set<std::thread::id> threads;
    std::mutex m;
    parallel_parts(rows, 64, [&](int b, int e) {
        {
            std::lock_guard<std::mutex> lock(m);
            threads.insert(std::this_thread::get_id());
        }
        kernel(split, b, e);
    });
    EXPECT_EQ(split, serial);
    EXPECT_EQ(threads.size(), static_cast<size_t>(worker_threads()));
}

TEST(ParallelParts, APartsExceptionComesBackAfterTheOthersFinished) {
    std::atomic<int> done{0};
    const auto parts = parts_of(1000, 64);
    EXPECT_THROW(parallel_parts(1000, 64,
                                [&](int b, int) {
                                    if (b == parts.back().first) throw std::runtime_error("part");
                                    ++done;
                                }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), static_cast<int>(parts.size()) - 1);
}

#if defined(__x86_64__)
bool can_read_in_use() {
    unsigned a, b, c, d;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xd, 1, &a, &b, &c, &d) && (a & 4u);
}
uint32_t in_use() {
    uint32_t lo, hi;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return lo;
}
void dirty_upper() { asm volatile("vinsertf128 $1, %%xmm0, %%ymm15, %%ymm15" ::: "xmm15"); }

TEST(ParallelParts, EveryPartStartsWithACleanVectorState) {
    if (!can_read_in_use()) GTEST_SKIP() << "the CPU cannot tell its register state";
    dirty_upper();
    std::atomic<int> dirty{0};
    parallel_parts(1000, 64, [&](int, int) {
        if (in_use() & 4u) ++dirty;
    });
    EXPECT_EQ(dirty.load(), 0);
}
#endif

}  // namespace
}  // namespace cw
