#include "main_window/settings_menu.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "main_window/dialogs/common.h"
#include "main_window/intents.h"
#include "main_window/menus.h"
#include "main_window/profile_boxes.h"
#include "main_window/record_io.h"
#include "main_window/startup.h"
#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "platform/files/atomic_write.h"
#include "platform/graphics/model/graphics.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/root.h"
#include "plot/bigplot.h"
#include "settings/inifile.h"
#include "settings/shell_open.h"
#include "state/gamut_keys.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoFile = "No file selected. Try again.";
constexpr const char* kDefaultFolder = "settings/";
constexpr const char* kView = "3DV";

// The folder the choosers offer: the one last used, kept in the settings file.
std::string read_settingfolder(const std::string& file_ini) {
    try {
        return text_of(ini_read(file_ini, {{"settings", "", "settingfolder", "",
                                            std::string(kDefaultFolder)}})
                           .values.at(0));
    } catch (const IniError& e) {
        log_line(std::string("Settings not read: ") + e.what());
        return kDefaultFolder;
    }
}

bool write_settingfolder(const std::string& file_ini, const std::string& folder) {
    try {
        ini_write(file_ini, {{"settings", "", "settingfolder", folder}}, "plain");
        return true;
    } catch (const IniError& e) {
        log_line(std::string("Settings not written: ") + e.what());
        return false;
    }
}

// The text after the last "." of a file name, in lower case; "" without a ".".
std::string extension_of(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : lower(name.substr(dot + 1));
}

// A chosen file that is not ".ini": the box stays until the user closes it.
bool refuse_non_ini(const std::string& name) {
    const std::string ext = extension_of(name);
    if (ext == "ini") return false;
    dialogs().show_message({"WARNING: .ini file required. You selected " + ext},
                           "Unknown file format: " + ext, MsgIcon::Warn, true);
    return true;
}

// A folder that the choosers will open in: made when missing, after a short notice.
bool folder_for_retrieval(const std::string& folder) {
    if (is_folder(folder)) return true;
    dialogs().timed_message({"No saved settings in folder '" + folder + "'"}, "", MsgIcon::Warn,
                            1);
    return create_folder(folder, MsgIcon::Error);
}

// A byte copy of `from` that replaces `to` whole or not at all. "" on success, else why not.
std::string copy_file_whole(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return "The file " + from + " cannot be read.";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return "The file " + from + " cannot be read.";
    return write_file_atomic(to, bytes.str());
}

void copy_failed(const std::string& from, const std::string& to, const std::string& why) {
    log_line("Copy failed: " + from + " -> " + to + ": " + why);
    dialogs().message_wait({"The settings could not be copied", "from " + from, "to " + to, why},
                           "Settings not copied", MsgIcon::Error);
}

// The content of `file` when the next start can read it as its settings: the whole file,
// every line of it as the start's read takes it (a read stops at its last key, and a line that
// this one passes over may stop another), so that a damaged file never takes the settings
// file's place. Nothing else is asked of it: the last line needs no line end, and a key it
// lacks takes its default, as at a start. The content checked is the content copied: a file
// changed meanwhile is not. A refused file is named with its reason in a box.
std::optional<std::string> readable_settings(const std::string& file) {
    try {
        return ini_check(file);
    } catch (const IniError& e) {
        log_line("Settings not loaded from " + file + ": " + e.what());
    }
    show_read_failure(file);
    return std::nullopt;
}

std::string current_folder() {
    std::error_code ec;
    return with_separator(fs::current_path(ec).string());
}

// The profile boxes as a start finds them: nothing chosen, no data.
void clear_boxes(MainWindowState& h) {
    const MainWindowState fresh;
    h.profile = fresh.profile;
    h.fullname = fresh.fullname;
    h.fulltemp = fresh.fulltemp;
    h.fullsave = fresh.fullsave;
    h.cmyk = fresh.cmyk;
    h.cmyksave = fresh.cmyksave;
    h.iccname = fresh.iccname;
    h.iccdesc = fresh.iccdesc;
    h.iccout = fresh.iccout;
    h.roundtrip = fresh.roundtrip;
    h.outarg2 = fresh.outarg2;
    h.outarg4 = fresh.outarg4;
    h.outgam2 = fresh.outgam2;
    h.outgam4 = fresh.outgam4;
    for (int n = 1; n <= 4; ++n) {
        h["popupmenu_P" + std::to_string(n)].set_value(1);
        show_last_file(h, n);
    }
}

bool plot_is_3d(const MainWindowState& h) {
    if (h.plt3d != 0) return true;
    dialogs().timed_message({"A 3D plot must be displayed"}, "Chromaweave warning", MsgIcon::Warn,
                            1);
    return false;
}

// One finite number from a saved text, else the default (with a console line).
double view_number(const std::string& key, const std::string& text, double fallback,
                   bool positive) {
    const std::optional<double> x = parse_number(text);
    if (x && (!positive || *x > 0)) return *x;
    log_line("Saved 3-D view: " + key + " = '" + text + "' is not usable; " + num2str(fallback) +
             " is used");
    return fallback;
}

// The save chooser in `setdir`; the chosen folder is made when missing and remembered in
// `file_ini`. The full name of the file to write, completed with ".ini", or nothing when the
// user cancelled or the folder could not be made (then nothing is written).
std::optional<std::string> choose_target(const std::string& file_ini, const std::string& setdir,
                                         const std::string& title) {
    const FileChoice f = dialogs().save_file(with_separator(setdir) + "*.ini", title, "");
    if (f.cancelled()) {
        log_line(kNoFile);
        return std::nullopt;
    }
    if (!is_folder(f.folder) && !create_folder(f.folder, MsgIcon::Error)) return std::nullopt;
    write_settingfolder(file_ini, f.folder);
    return f.folder + with_ini_extension(f.name);
}

// The open chooser in `setdir` (made when missing). The chosen ".ini" file, or nothing when
// the user cancelled or chose another kind of file, or the folder could not be made.
std::optional<FileChoice> choose_source(const std::string& setdir, const std::string& title) {
    if (!folder_for_retrieval(setdir)) return std::nullopt;
    const FileChoice f = dialogs().open_file(setdir + "*.ini", title, "");
    if (f.cancelled()) {
        log_line(kNoFile);
        return std::nullopt;
    }
    if (refuse_non_ini(f.name)) return std::nullopt;
    return f;
}

}  // namespace

std::string with_ini_extension(const std::string& name) {
    return extension_of(name) == "ini" ? name : name + ".ini";
}

View3D parse_view(const std::string& azim, const std::string& elev, const std::string& camva,
                  const std::string& camta) {
    View3D v;
    const View3D d;
    v.azim = view_number("azim", azim, d.azim, false);
    v.elev = view_number("elev", elev, d.elev, false);
    v.camva = view_number("camva", camva, d.camva, true);
    const std::optional<Matrix> t = parse_numbers(camta);
    if (t && t->size() == 3) {
        for (size_t k = 0; k < 3; ++k) v.camta[k] = t->data[k];
    } else {
        log_line("Saved 3-D view: camta = '" + camta + "' is not three numbers; " +
                 num2str(std::vector<double>(d.camta.begin(), d.camta.end())) + " is used");
    }
    return v;
}

// ---- settings file ------------------------------------------------------------------------

void savesettings(const std::string& stdini, const std::string& setdir) {
    // The folder is remembered before the copy, so that the saved copy names its own folder.
    const std::optional<std::string> target =
        choose_target(stdini, setdir, "Save settings (create a .ini file)");
    if (!target) return;
    if (const std::string why = copy_file_whole(stdini, *target); !why.empty()) {
        copy_failed(stdini, *target, why);
        return;
    }
    log_line("copy \"" + stdini + "\"  \"" + *target + "\"");
}

bool readsettings(const std::string& stdini, const std::string& setdir) {
    const std::optional<FileChoice> f = choose_source(setdir, "Load settings (select .ini file)");
    if (!f) return false;
    const std::string chosen = f->full();
    const std::optional<std::string> content = readable_settings(chosen);
    if (!content) return false;
    if (const std::string why = write_file_atomic(stdini, *content); !why.empty()) {
        copy_failed(chosen, stdini, why);
        return false;
    }
    log_line("copy  \"" + chosen + "\"  \"" + stdini + "\"");
    write_settingfolder(stdini, f->folder);
    return true;
}

MainWindowState reload_settings(Control hObject, const Event& e, MainWindowState h) {
    MainWindowState r = h;
    clear_boxes(r);
    if (!read_gamut_keys(r, {current_folder(), default_text_font_size()})) {
        show_read_failure(h.file_ini);
        return h;
    }
    // The replay computes the left flow anew: a print test shown ends with it.
    end_print_test(r);
    set_startup_controls(r);
    r = initialize_mappings(hObject, e, std::move(r));
    setfonts(r);
    store(r);
    // The view shown follows the new settings, or is cleared when its boxes lost their profiles.
    r = bigplot_on_new_settings(std::move(r));
    store(r);
    return r;
}

void save_set_Callback(Control, const Event&, MainWindowState h) {
    savesettings(h.file_ini, read_settingfolder(h.file_ini));
    store(h);
}

MainWindowState retrieve_set_Callback(Control hObject, const Event& e, MainWindowState h) {
    if (readsettings(h.file_ini, read_settingfolder(h.file_ini)))
        h = reload_settings(hObject, e, std::move(h));
    store(h);
    return h;
}

void view_set_Callback(Control, const Event&, MainWindowState h) {
    log_line("Opening " + h.file_ini + " in the text editor");
    open_on_desktop(h.file_ini, "No text editor opened the settings file", "Settings not shown");
}

MainWindowState reset_defaults_from_menu(Control hObject, const Event& e, MainWindowState h) {
    if (reset_settings_file(h)) {
        h = reload_settings(hObject, e, std::move(h));
        // Defaults: no print test, none named.
        if (h.printest.on == 0) {
            h.prtitle = MainWindowState().prtitle;
            h["edit_printest"].set_string(h.prtitle);
        }
    }
    store(h);
    return h;
}

// ---- 3-D views ----------------------------------------------------------------------------

void save_3DV_Callback(Control, const Event&, MainWindowState h) {
    if (!plot_is_3d(h)) return;
    const gfx::Handle ax = axes_of(h["axes1"]);
    const std::array<double, 2> azel = gfx::view(ax);
    const double camva = gfx::get_number(ax, "CameraViewAngle");
    const std::vector<double> camta = gfx::get_vector(ax, "CameraTarget");
    const std::optional<std::string> chosen = choose_target(
        h.file_ini, read_settingfolder(h.file_ini), "Save 3D view (create a .ini file)");
    if (!chosen) return;
    const std::string& target = *chosen;
    try {
        ini_write(target,
                  {{kView, "", "azim", ini_number(azel[0])},
                   {kView, "", "elev", ini_number(azel[1])},
                   {kView, "", "camva", ini_number(camva)},
                   {kView, "", "camta", ini_numbers(camta)}},
                  "plain");
    } catch (const IniError& err) {
        log_line("3D view not stored on " + target + ": " + err.what());
        dialogs().message_wait({"The 3D view could not be stored in", target, err.what()},
                               "3D view not saved", MsgIcon::Error);
        return;
    }
    log_line("3D view stored on " + target);
}

void retrieve_3DV_Callback(Control, const Event&, MainWindowState h) {
    if (!plot_is_3d(h)) return;
    const std::optional<FileChoice> f =
        choose_source(read_settingfolder(h.file_ini), "Retrieve 3D View (select .ini file)");
    if (!f) return;
    write_settingfolder(h.file_ini, f->folder);
    std::vector<IniValue> texts;
    try {
        texts = ini_read(f->full(), {{kView, "", "azim", "", std::string("-30")},
                                    {kView, "", "elev", "", std::string("20")},
                                    {kView, "", "camva", "", std::string("10.3396")},
                                    {kView, "", "camta", "", std::string("-10    -5    50")}})
                    .values;
    } catch (const IniError& err) {
        log_line("3D view not read from " + f->full() + ": " + err.what());
        dialogs().message_wait({"The 3D view could not be read from", f->full(), err.what()},
                               "3D view not retrieved", MsgIcon::Error);
        return;
    }
    const View3D v = parse_view(text_of(texts[0]), text_of(texts[1]), text_of(texts[2]),
                                text_of(texts[3]));
    // The record's own view fields stay: a retrieved view is not a choice of the controls.
    const gfx::Handle ax = axes_of(h["axes1"]);
    gfx::make_current(ax);
    gfx::view(ax, v.azim, v.elev);
    gfx::set(ax, {{"CameraViewAngle", v.camva},
                  {"CameraTarget", std::vector<double>(v.camta.begin(), v.camta.end())}});
}

}  // namespace cw
