#include "settings/shell_open.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/shell/desktop.h"
#include "platform/ui/dialogs.h"

namespace cw {

void web(const std::string& html_file) {
    if (html_file.empty()) return;
    if (open_with_default_app(html_file)) return;
    log_line("The desktop could not open " + html_file);
    dialogs().message_wait({"No web browser opened the page", html_file}, "Page not opened",
                           MsgIcon::Error);
}

std::string uigetfolder(const std::string& title, const std::string& initial_path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string start = initial_path.empty() ? fs::current_path(ec).string() : initial_path;
    if (!fs::is_directory(start, ec)) {
        // The callers' own record stays as it was, as after a cancel.
        log_line("The initial path: " + start + " does not exist!");
        return "";
    }
    return dialogs().choose_folder(title.empty() ? "Select a folder" : title, start);
}

}  // namespace cw
