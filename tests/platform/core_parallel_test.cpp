// The row-block loop: every row exactly once, in at most four consecutive parts, the same
// result as one serial call, a clean vector state on every thread, and a part's exception
// handed back to the caller. The thread count follows the CPUs the process may use.
#include <gtest/gtest.h>

#include <cpuid.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/colour_engine/icctrans.h"
#include "platform/core/parallel.h"

namespace cw {
namespace {

// Records the half-open row ranges that parallel_parts() hands out. The body may run on several
// threads at once, hence the lock, and parts arrive in no fixed order, hence the sort before
// callers compare neighbours.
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
        // next is where the coming part must begin, so a gap or an overlap fails at once. With 0
        // rows there must be no parts, since an empty one would fail b < e.
        int next = 0;
        for (const auto& [b, e] : parts) {
            EXPECT_EQ(b, next) << rows;
            EXPECT_LT(b, e) << rows;
            next = e;
        }
        EXPECT_EQ(next, rows);
    }
    // Two parts of at least 64 rows need 128, so 127 rows cannot be split.
    EXPECT_EQ(parts_of(127, 64).size(), 1u) << "a small image stays on one thread";
    // 667 rows would allow ten parts of 64, so here the thread count is the limit.
    EXPECT_EQ(parts_of(667, 64).size(), static_cast<size_t>(worker_threads()));
}

TEST(ParallelParts, EqualsOneSerialCall) {
    constexpr int rows = 667, cols = 301;
    auto kernel = [](std::vector<double>& out, int b, int e) {
        for (int r = b; r < e; ++r)
            for (int c = 0; c < cols; ++c) out[static_cast<size_t>(r) * cols + c] = std::atan2(r - 300.5, c * 0.7);
    };
    // split starts as NAN, which equals nothing, so a row left out cannot pass the comparison.
    std::vector<double> serial(static_cast<size_t>(rows) * cols), split(serial.size(), NAN);
    kernel(serial, 0, rows);
    std::set<std::thread::id> threads;
    std::mutex m;
    parallel_parts(rows, 64, [&](int b, int e) {
        {
            // Only the set of ids needs the lock; the kernel writes separate rows of split for
            // each part.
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
    // A first run finds where the last part starts, so the split must come out the same for the
    // same row count.
    const auto parts = parts_of(1000, 64);
    EXPECT_THROW(parallel_parts(1000, 64,
                                [&](int b, int) {
                                    if (b == parts.back().first) throw std::runtime_error("part");
                                    ++done;
                                }),
                 std::runtime_error);
    // Read after the throw has reached the caller: with four parts, three must already have
    // counted themselves.
    EXPECT_EQ(done.load(), static_cast<int>(parts.size()) - 1);
}

// Restricts the calling thread (and the threads it starts) to its first n CPUs while alive.
class AffinityMask {
public:
    explicit AffinityMask(int n) {
        // ok_ stays false if the mask cannot be read or holds fewer than n CPUs; the mask is then
        // left alone.
        ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0 && CPU_COUNT(&saved_) >= n;
        if (!ok_) return;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        // Takes the first n allowed CPUs, whatever their numbers: from {2, 5, 7} with n = 2 it
        // picks 2 and 5.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &fewer);
                ++taken;
            }
        ok_ = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
    }
    ~AffinityMask() {
        // Restores only a mask that was really changed.
        if (ok_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    bool ok() const { return ok_; }

private:
    cpu_set_t saved_;
    bool ok_ = false;
};

TEST(UsableCpus, EveryPoolFollowsTheAffinityMask) {
    // Taken before any mask is set, as the upper bound for the loop and the value to return to.
    const int all = usable_cpus();
    EXPECT_GE(all, 1);
    EXPECT_LE(all, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    for (int n : {1, 2, 3}) {
        // Lives for one pass, so each n starts from the full mask again.
        const AffinityMask mask(n);
        if (!mask.ok()) continue;  // a machine with fewer CPUs
        SCOPED_TRACE(n);
        const int want = std::min(n, all);  // (a cgroup quota may allow fewer still)
        EXPECT_EQ(usable_cpus(), want);
        EXPECT_EQ(worker_threads(), want);
        EXPECT_EQ(transform_threads(size_t{1} << 24), want);  // a 16-megapixel transform
        EXPECT_EQ(parts_of(4000, 64).size(), static_cast<size_t>(want));
    }
    EXPECT_EQ(usable_cpus(), all) << "the mask restored";
}

// The text is a quota and a period, and their ratio is rounded up: 150000 / 100000 gives 2 and
// 1000 / 100000 gives 1. A malformed number, a missing period or a zero period counts as no limit.
TEST(UsableCpus, CgroupQuotaInWholeCpus) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"max 100000", std::nullopt},     // no limit (version 2)
        {"200000 100000", 2},
        {"150000 100000", 2},             // one and a half CPUs: two threads
        {"50000 100000", 1},
        {"1000 100000", 1},
        {"-1 100000", std::nullopt},      // no limit (version 1)
        {"400000 100000\n", 4},
        {"", std::nullopt},               // no such file
        {"12x 100000", std::nullopt},
        {"100000 0", std::nullopt},
        {"100000", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(quota_cpus(text), want) << text;
}

#if defined(__x86_64__)
// Bit 2 of EAX in CPUID leaf 0xd, subleaf 1 says that XGETBV accepts ECX = 1. Without it, in_use()
// would fault, and without AVX so would dirty_upper().
bool can_read_in_use() {
    unsigned a, b, c, d;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xd, 1, &a, &b, &c, &d) && (a & 4u);
}
uint32_t in_use() {
    uint32_t lo, hi;
    // With ECX = 1 this returns the enabled state components that are in use; bit 2 stands for the
    // upper halves of the YMM registers.
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return lo;
}
// Writes the upper half of ymm15, which puts that state in use on the calling thread.
void dirty_upper() { asm volatile("vinsertf128 $1, %%xmm0, %%ymm15, %%ymm15" ::: "xmm15"); }

TEST(ParallelParts, EveryPartStartsWithACleanVectorState) {
    if (!can_read_in_use()) GTEST_SKIP() << "the CPU cannot tell its register state";
    // The caller is dirtied on purpose: no part may see that state, whichever thread runs it.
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
