#include "platform/shell/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <filesystem>

namespace cw {

namespace {
std::string g_program_folder;

std::string with_slash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
}  // namespace

std::string user_settings_folder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : QDir::homePath().toStdString()) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/Lumicor";
}

std::string program_folder() {
    if (!g_program_folder.empty()) return g_program_folder;
    if (QCoreApplication::instance())
        return with_slash(QCoreApplication::applicationDirPath().toStdString());
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return with_slash(ec ? std::filesystem::current_path().string() : exe.parent_path().string());
}

void set_program_folder(const std::string& folder) {
    g_program_folder = folder.empty() ? "" : with_slash(folder);
}

std::string temp_folder() {
    return with_slash(std::filesystem::temp_directory_path().string());
}

}  // namespace cw
