#include "platform/core/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "platform/core/vector_state.h"

namespace cw {

std::vector<std::pair<int, int>> row_blocks(int rows, int min_rows) {
    if (rows <= 0) return {};
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int by_size = std::max(1, rows / std::max(1, min_rows));
    const int n = std::clamp(std::min(by_size, cores), 1, kMaxRowThreads);
    std::vector<std::pair<int, int>> blocks;
    for (int i = 0; i < n; ++i) blocks.emplace_back(rows * i / n, rows * (i + 1) / n);
    return blocks;
}

void parallel_rows(int rows, const std::function<void(int, int)>& fn, int min_rows) {
    const auto blocks = row_blocks(rows, min_rows);
    if (blocks.empty()) return;
    std::vector<std::exception_ptr> errors(blocks.size());
    auto run = [&](size_t i) {
        try {
            clear_vector_state();  // libm is slowed by a dirty vector state on each thread
            fn(blocks[i].first, blocks[i].second);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (size_t i = 1; i < blocks.size(); ++i) workers.emplace_back(run, i);
    run(0);
    for (std::thread& t : workers) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace cw
