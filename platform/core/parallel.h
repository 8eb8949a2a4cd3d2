// Splitting a long loop over image rows among a few threads.
#pragma once

#include <functional>

namespace cw {

// The threads a split uses at most: the machine's cores, no more than four (the program
// shares the machine with the user's other work).
int worker_threads();

// Runs fn(first, end) over [0, n) cut into at most worker_threads() consecutive parts of at
// least `min_part` items each; the calling thread takes the first part and returns when
// every part is done. Each part starts with a clean vector state. fn must only write what
// its own part owns, which makes the result that of one call fn(0, n). An exception thrown
// in a part comes back to the caller once every part has ended.
void parallel_parts(int n, int min_part, const std::function<void(int first, int end)>& fn);

}  // namespace cw
