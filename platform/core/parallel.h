// Splitting a long loop over image rows among a few threads.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace cw {

// The CPUs this process may run on: those of its affinity mask (as taskset or a container's
// cpuset leaves it), no more than its cgroup's CPU quota allows; at least 1. Every thread
// pool of the program sizes itself from here, not from the machine's core count.
int usable_cpus();

// The CPUs a cgroup CPU quota allows, rounded up: "<quota> <period>" in microseconds as
// cgroup v2's cpu.max holds it (version 1's cfs_quota_us and cfs_period_us joined by a
// blank). A quota "max" or below zero, or a text that is not a quota, sets no limit.
std::optional<int> quota_cpus(std::string_view quota_and_period);

// The threads a split uses at most: the usable CPUs, no more than four (the program shares
// the machine with the user's other work).
int worker_threads();

// Runs fn(first, end) over [0, n) cut into at most worker_threads() consecutive parts of at
// least `min_part` items each; the calling thread takes the first part and returns when
// every part is done. Each part starts with a clean vector state. fn must only write what
// its own part owns, which makes the result that of one call fn(0, n). An exception thrown
// in a part comes back to the caller once every part has ended.
void parallel_parts(int n, int min_part, const std::function<void(int first, int end)>& fn);

}  // namespace cw
