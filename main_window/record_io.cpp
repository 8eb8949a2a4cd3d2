#include "main_window/record_io.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/shell/folders.h"

namespace cw {

namespace fs = std::filesystem;

void store(const MainWindowState& h) {
    if (h.window) set_guidata(h.window, h);
}

bool write_gamut(const MainWindowState& h,
                 const std::vector<std::pair<std::string, IniValue>>& keys) {
    std::vector<IniWriteRow> rows;
    for (const auto& [key, value] : keys) rows.push_back({"gamut", "", key, value});
    try {
        ini_write(h.file_ini, rows, "plain");
        return true;
    } catch (const IniError& e) {
        log_line(std::string("Settings not written: ") + e.what());
        return false;
    }
}

std::string file_name_of(const std::string& path) {
    return fs::path(path).filename().string();
}

namespace {
// FNV-1a: a short name that stays the same for the same path from run to run.
std::string short_hash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return std::string(buf, 10);
}
}  // namespace

std::string blank_free_copy(const std::string& path) {
    if (path.find(' ') == std::string::npos) return path;
    const std::string name = strrep(file_name_of(path), " ", "_");
    const fs::path folder = fs::path(temp_folder()) / "chromaweave" / short_hash(path);
    const std::string copy = (folder / name).string();
    log_line(file_name_of(path) + "  -->  " + name);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec) fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) log_line("Profile not copied to " + copy + ": " + ec.message());
    return copy;
}

}  // namespace cw
