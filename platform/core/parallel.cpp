#include "platform/core/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "platform/core/vector_state.h"

namespace cw {

int worker_threads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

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
