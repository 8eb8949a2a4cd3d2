#include "main_window/dialogs/common.h"

#include "platform/shell/folders.h"
#include "settings/shell_open.h"

namespace cw {

std::string help_page_path(const std::string& page) { return program_folder() + "docs/" + page; }

void open_help_page(const std::string& page) { web(help_page_path(page)); }

void white_background_CreateFcn(Control hObject, const Event&) {
    hObject.set_background_color({1, 1, 1});
}

}  // namespace cw
