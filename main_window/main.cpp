// Process entry of Chromaweave.
#include <string>

#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/version.h"

int main() {
    cw::tune_allocator();
    cw::log_line(std::string(cw::kProgName) + " " + cw::kVersName);
    return 0;
}
