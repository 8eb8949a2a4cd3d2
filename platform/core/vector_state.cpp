#include "platform/core/vector_state.h"

namespace cw {

#if defined(__x86_64__) || defined(__i386__)
namespace {
__attribute__((target("avx"))) void zero_upper() { __builtin_ia32_vzeroupper(); }
}  // namespace

void clear_vector_state() {
    static const bool avx = [] {
        __builtin_cpu_init();  // in case this runs before the library's own set-up
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (avx) zero_upper();
}
#else
void clear_vector_state() {}
#endif

}  // namespace cw
