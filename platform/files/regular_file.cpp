#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cw {

namespace {

std::string size_text(uint64_t bytes) {
    constexpr uint64_t MB = uint64_t{1} << 20;
    if (bytes >= MB && bytes % MB == 0) return std::to_string(bytes / MB) + " MB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

int open_regular_file(const std::string& path, std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = text;
        return -1;
    };
    // O_NONBLOCK: opening a FIFO with no writer returns at once instead of waiting for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(std::strerror(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("Not a regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string regular_file_problem(const std::string& path) {
    std::string why;
    const int fd = open_regular_file(path, &why);
    if (fd < 0) return why;
    ::close(fd);
    return "";
}

FileBytes read_regular_file(const std::string& path, uint64_t max_bytes, bool first_only) {
    FileBytes out;
    const int fd = open_regular_file(path, &out.error);
    if (fd < 0) return out;
    struct stat st;
    const uint64_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 0;
    if (size > max_bytes && !first_only) {
        ::close(fd);
        out.error = "The file is larger than " + size_text(max_bytes);
        return out;
    }
    out.bytes.reserve(std::min(size, max_bytes));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = std::strerror(errno);
            out.bytes.clear();
            break;
        }
        if (n == 0) break;
        // A file that grows while it is read still stops at the limit.
        if (out.bytes.size() + size_t(n) > max_bytes) {
            if (first_only) {
                out.bytes.append(buf, size_t(max_bytes - out.bytes.size()));
                break;
            }
            out.error = "The file is larger than " + size_text(max_bytes);
            out.bytes.clear();
            break;
        }
        out.bytes.append(buf, size_t(n));
    }
    ::close(fd);
    return out;
}

std::string write_whole_file(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return std::strerror(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return std::strerror(e);
        }
        done += size_t(n);
    }
    // Some file systems report a full disk only here.
    if (::close(fd) != 0) return std::strerror(errno);
    return "";
}

}  // namespace cw
