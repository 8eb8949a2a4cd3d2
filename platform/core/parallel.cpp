#include "platform/core/parallel.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/text.h"
#include "platform/core/vector_state.h"

namespace cw {

namespace {

std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The tightest CPU quota on the way from a cgroup folder up to its hierarchy's root;
// `quota_of` reads one folder's.
template <class F>
std::optional<int> tightest_quota(std::string root, std::string path, F quota_of) {
    std::optional<int> least;
    while (true) {
        if (const std::optional<int> q = quota_of(root + path); q && (!least || *q < *least)) least = q;
        if (path.empty() || path == "/") break;
        path.erase(path.find_last_of('/'));
    }
    return least;
}

// The limit of this process's cgroup: version 2 ("0::/path", cpu.max) or version 1 (the
// hierarchy with the cpu controller, cpu.cfs_quota_us and cpu.cfs_period_us).
std::optional<int> cgroup_cpus() {
    std::ifstream in("/proc/self/cgroup");
    std::optional<int> least;
    auto take = [&](std::optional<int> q) {
        if (q && (!least || *q < *least)) least = q;
    };
    for (std::string line; std::getline(in, line);) {
        const size_t a = line.find(':'), b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        if (line.compare(0, a, "0") == 0 && controllers.empty()) {
            take(tightest_quota("/sys/fs/cgroup", path, [](const std::string& dir) {
                return quota_cpus(first_line(dir + "/cpu.max"));
            }));
        } else {
            const std::vector<std::string> names = split(controllers, ',');
            if (std::find(names.begin(), names.end(), "cpu") == names.end()) continue;
            for (const std::string& mount : {controllers, std::string("cpu")})
                take(tightest_quota("/sys/fs/cgroup/" + mount, path, [](const std::string& dir) {
                    return quota_cpus(first_line(dir + "/cpu.cfs_quota_us") + " " +
                                      first_line(dir + "/cpu.cfs_period_us"));
                }));
        }
    }
    return least;
}

}  // namespace

std::optional<int> quota_cpus(std::string_view quota_and_period) {
    std::istringstream in{std::string(quota_and_period)};
    std::string quota_text;
    double period = 0;
    if (!(in >> quota_text >> period) || quota_text == "max" || !(period > 0)) return std::nullopt;
    double quota = 0;
    try {
        size_t used = 0;
        quota = std::stod(quota_text, &used);
        if (used != quota_text.size()) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    if (!(quota > 0) || !std::isfinite(quota / period)) return std::nullopt;
    return static_cast<int>(std::clamp(std::ceil(quota / period), 1.0, 1e6));
}

int usable_cpus() {
    // (the quota is read once; the affinity mask on every call, as a caller may change it)
    static const std::optional<int> quota = cgroup_cpus();
    int n = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    if (quota) n = std::min(n, *quota);
    return std::max(1, n);
}

int worker_threads() { return std::clamp(usable_cpus(), 1, 4); }

void parallel_parts(int n, int min_part, const std::function<void(int, int)>& fn) {
    if (n <= 0) return;
    const int parts = std::clamp(n / std::max(1, min_part), 1, worker_threads());
    const int step = (n + parts - 1) / parts;
    // An exception may not leave a worker thread (that ends the program): it is kept and
    // thrown again on the calling thread.
    std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
    auto run = [&](int part) {
        try {
            clear_vector_state();
            const int first = part * step;
            if (first < n) fn(first, std::min(n, first + step));
        } catch (...) {
            errors[static_cast<size_t>(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (int part = 1; part < parts; ++part) workers.emplace_back(run, part);
    run(0);
    for (std::thread& w : workers) w.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace cw
