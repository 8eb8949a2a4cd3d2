// cmddumpprofile <profile>: prints the 128-byte header of an ICC profile (header_dump.h).
//
// Exit status 0 when the header was read; otherwise a message on standard error and status 1
// (2 for a wrong command line). Only a regular file is read, and only its first 128 bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/cmddumpprofile/header_dump.h"

namespace {

int fail(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "cmddumpprofile: %s: %s\n", path.c_str(), why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cmddumpprofile <ICC profile>\n");
        return 2;
    }
    const std::string path = argv[1];
    // Opened without blocking and then looked at: a FIFO never holds the tool up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(path, std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(path, "not a regular file");
    }
    unsigned char head[128];
    size_t got = 0;
    bool read_error = false;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read_error = true;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (read_error) return fail(path, "read error");
    const cw::HeaderDump d = cw::dump_profile_header(head, got, static_cast<uint64_t>(st.st_size));
    if (!d.error.empty()) return fail(path, d.error);
    if (!d.warning.empty()) std::fprintf(stderr, "cmddumpprofile: %s: %s\n", path.c_str(), d.warning.c_str());
    std::fwrite(d.text.data(), 1, d.text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
