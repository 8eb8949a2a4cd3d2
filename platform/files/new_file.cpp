#include "platform/files/new_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "platform/shell/folders.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

bool taken(const fs::path& p) {
    std::error_code ec;
    // A dangling link is a name in use too.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

fs::path numbered(const fs::path& p, int n) {
    if (n == 0) return p;
    return p.parent_path() / (p.stem().string() + "-" + std::to_string(n) + p.extension().string());
}

// Creates `dst` exclusively and copies `src` into it. 0 or the errno of the failure.
int copy_exclusive(const std::string& src, const std::string& dst) {
    FILE* in = std::fopen(src.c_str(), "rb");
    if (!in) return errno ? errno : EIO;
    FILE* out = std::fopen(dst.c_str(), "wbx");
    if (!out) {
        const int e = errno ? errno : EIO;
        std::fclose(in);
        return e;
    }
    std::vector<char> buf(1 << 20);
    int err = 0;
    for (;;) {
        const size_t n = std::fread(buf.data(), 1, buf.size(), in);
        if (n > 0 && std::fwrite(buf.data(), 1, n, out) != n) {
            err = errno ? errno : EIO;
            break;
        }
        if (n < buf.size()) {
            if (std::ferror(in)) err = errno ? errno : EIO;
            break;
        }
    }
    std::fclose(in);
    if (std::fclose(out) != 0 && err == 0) err = errno ? errno : EIO;
    if (err != 0) std::remove(dst.c_str());  // our own half-written file
    return err;
}

}  // namespace

std::string free_name(const std::string& path) {
    const fs::path p(path);
    for (int n = 0;; ++n)
        if (!taken(numbered(p, n))) return numbered(p, n).string();
}

PlacedFile place_new_file(const std::string& src, const std::string& wanted) {
    const fs::path p(wanted);
    for (int n = 0; n < 100000; ++n) {
        const std::string dst = numbered(p, n).string();
        if (taken(dst)) continue;
        // link() and an exclusive create both fail on a name that exists: never a replacement.
        if (::link(src.c_str(), dst.c_str()) == 0) return {dst, ""};
        int e = errno;
        if (e == EEXIST) continue;
        if (e == EXDEV || e == EPERM || e == EMLINK || e == ENOTSUP) {
            e = copy_exclusive(src, dst);
            if (e == 0) return {dst, ""};
            if (e == EEXIST) continue;
        }
        return {"", std::strerror(e)};
    }
    return {"", "no free file name"};
}

PrivateFolder::PrivateFolder(const std::string& prefix) {
    std::string templ = temp_folder() + prefix + "XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) {  // mode 0700
        error_ = std::strerror(errno);
        return;
    }
    path_ = std::string(buf.data()) + "/";
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);  // links in it go, never what they point to
}

}  // namespace cw
