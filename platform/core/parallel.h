// A loop over the rows of an image split into contiguous blocks that run at the same time.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace cw {

inline constexpr int kMaxRowThreads = 4;

// Calls fn(begin, end) for blocks of rows [begin, end) that together cover [0, rows) once,
// on up to kMaxRowThreads threads (the calling thread takes one block) and at least
// `min_rows` rows a block, so a small image stays on one thread. Every thread first clears
// the vector state. Returns when every block is done; an exception of a block is rethrown
// here after the others finished. fn must write only what belongs to its own rows, which
// makes the result that of one call fn(0, rows).
void parallel_rows(int rows, const std::function<void(int begin, int end)>& fn, int min_rows = 64);

// The blocks parallel_rows would use, as [begin, end) pairs in row order.
std::vector<std::pair<int, int>> row_blocks(int rows, int min_rows = 64);

}  // namespace cw
