// The header of an ICC profile as the profile-dump tool prints it: one line per field, the
// label padded to 18 characters, the value from the 19th character to the end of the line
// (no trailing blanks: readers compare values as whole texts). Only the first 128 bytes are
// looked at; the size field is printed, never used to address anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cw {

struct HeaderDump {
    std::string text;     // the lines; empty when the bytes are no profile header
    std::string error;    // why not
    std::string warning;  // the header's size differs from the file's
};

// `data` holds the file's first `size` bytes (128 are enough); `file_size` is the whole file's.
HeaderDump dump_profile_header(const unsigned char* data, size_t size, uint64_t file_size);

}  // namespace cw
