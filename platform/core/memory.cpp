#include "platform/core/memory.h"

#include <malloc.h>

namespace cw {

void tune_allocator() {
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

}  // namespace cw
