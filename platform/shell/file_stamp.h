// A short text that changes whenever a file is changed or replaced, for caches keyed by path.
#pragma once

#include <optional>
#include <string>

namespace cw {

// The file's device and inode, size, and modification and status-change times (nanoseconds).
// A rewrite, a copy over it or a rename onto the path gives another stamp, even when the
// modification time is set back. Nothing when the path cannot be read (missing, no access).
std::optional<std::string> file_stamp(const std::string& path);

}  // namespace cw
