// The CPU's vector-register state between pieces of numeric code.
#pragma once

namespace cw {

// Marks the upper halves of the AVX registers as unused (vzeroupper). Code elsewhere in the
// process can leave them in use (constructing the Qt application does); until they are
// cleared, every SSE instruction on this thread pays a transition penalty on some Intel CPUs,
// which made the colour transforms four times slower. Call it on a thread before a long
// numeric loop in code that is not our own (LittleCMS, libm). Changes no value; a no-op on
// CPUs without AVX.
void clear_vector_state();

}  // namespace cw
