#include "main_window/screen_capture.h"

#include <any>
#include <filesystem>

#include "main_window/dialogs/common.h"
#include "main_window/dialogs/save_screen.h"
#include "main_window/record_io.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/capture.h"
#include "platform/graphics/widget/plot_axes.h"
#include "platform/shell/desktop.h"
#include "platform/shell/process.h"
#include "platform/ui/dialogs.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

// The capture folder is read back from the settings at every capture, so a folder chosen in
// a cancelled dialog is not offered again.
std::string read_save_dir(const MainWindowState& h) {
    std::error_code ec;
    const std::string fallback = with_separator(fs::current_path(ec).string()) + "Results/";
    try {
        return text_of(ini_read(h.file_ini, {{"gamut", "", "save_dir", "", fallback}}).values.at(0));
    } catch (const IniError& e) {
        log_line(std::string("Settings not read: ") + e.what());
        return h.save_dir_name.empty() ? fallback : h.save_dir_name;
    }
}

// The main window's record as it is now: the dialog is not modal, so other callbacks may
// have stored changes while it was open, and those stay.
MainWindowState latest(const MainWindowState& h) {
    if (h.window)
        if (auto slot = h.window.record_slot())
            if (const auto* now = std::any_cast<MainWindowState>(slot.get())) return *now;
    return h;
}

void open_picture(const std::string& edfile, const std::string& path) {
    if (edfile.empty()) {
        if (!open_with_default_app(path))
            dialogs().message_wait({"No program opened the picture", path}, "Picture not opened",
                                   MsgIcon::Error);
        return;
    }
    log_line(command_line_text(edfile, {path}));
    std::string why;
    if (!start_program(edfile, {path}, &why))
        dialogs().message_wait({"The image editor could not be started:", edfile, why},
                               "Picture not opened", MsgIcon::Error);
}

// Writes the picture, and only once it is written the three keys; then opens it if asked.
void save_capture(const MainWindowState& h, const std::string& name, int eddisp) {
    if (const std::string why = capture_name_problem(name); !why.empty()) {
        dialogs().timed_message({why}, "Bad file name", MsgIcon::Warn, 2);
        return;
    }
    const std::string path = capture_file_path(h.save_dir_name, name);
    if (std::error_code ec; fs::exists(path, ec)) {
        const std::string answer = dialogs().question(
            {path + " already exists.", "Replace it?"}, "Replace file?", {"Yes", "No"}, "No");
        if (!strcmpi(answer, "Yes")) return;
    }
    const ImageIoOutcome written = save_window_capture(h.window.widget(), path);
    if (!written.ok()) {
        log_line("Screen not saved to " + path + ": " + written.error);
        dialogs().message_wait({"The picture could not be written to", path, written.error},
                               "Screen not saved", MsgIcon::Error);
        return;
    }
    log_line("Plot written to " + path);
    write_gamut(h, {{"save_dir", h.save_dir_name},
                    {"edfile", h.edfile},
                    {"resultsave", ini_number(h.resultsave)}});
    if (eddisp == 1) open_picture(h.edfile, path);
}

}  // namespace

std::string capture_file_name(Clock::time_point t) {
    return "cw_" + strrep(strrep(date_text_iso(t), ":", "-"), " ", "_");
}

std::string capture_file_path(const std::string& folder, const std::string& name) {
    const bool png = strcmpi(fs::path(name).extension().string(), ".png");
    return folder + name + (png ? "" : ".png");
}

void Save_screen_Callback(Control, const Event&, MainWindowState h) {
    h.save_dir_name = read_save_dir(h);
    const SaveScreenResult r =
        save_screen_generic(h.resultsave, h.save_dir_name, capture_file_name(Clock::now()),
                            h.edfile, kSaveScreenQuestion, h.fullname(1));
    h = latest(h);
    h.save_dir_name = r.newdir;
    h.edfile = r.edfile;
    h.resultsave = r.resultsave;
    if (strcmpi(r.answer, "Yes")) save_capture(h, r.savefile, r.eddisp);
    // The 3-D plot turns with the mouse again, unless the zoom mode holds the mouse.
    if (h.plt3d == 1 && h.hzoom == 0)
        if (auto* axes = h["axes1"].as<PlotAxes>()) gfx::rotate3d(axes->figure(), true);
    store(h);
}

void checkbox_warning_Callback(Control, const Event&, MainWindowState) {}

}  // namespace cw
