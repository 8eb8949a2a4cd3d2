#include "main_window/profile_boxes.h"

#include <algorithm>
#include <filesystem>

#include "colour/geticcontents.h"
#include "main_window/flows.h"
#include "main_window/record_io.h"
#include "main_window/services.h"
#include "platform/colour_engine/icctrans.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "plot/bigplot.h"
#include "settings/recentfiles.h"

namespace cw {

namespace {

const char* const kNoFileEntry = "(no profile file chosen yet)";

std::string popup_tag(int n) { return "popupmenu_P" + std::to_string(n); }
std::string box_key(const char* stem, int n) { return stem + std::to_string(n); }

bool is_cmyk(const ProfileHeader& p) { return p.dataCS && strcmpi(*p.dataCS, "CmykData"); }
// A dump without the data colour space and the class: nothing can be checked.
bool unreadable(const ProfileHeader& p) { return !p.dataCS && !p.type; }

IniValue cmyk_vector(const MainWindowState& h) {
    return ini_numbers({double(h.cmyk(1)), double(h.cmyk(2)), double(h.cmyk(3)),
                        double(h.cmyk(4))});
}

// The settings keys of one choice: the recent list (a file from the chooser), the box's file
// and the CMYK flags, its Value. They go in one write once the choice is settled, so a choice
// costs one atomic rewrite of the file, and a failed write loses none of them.
struct ChoiceKeys {
    std::vector<IniWriteRow> rows;
    bool recent_list = false;  // a failure then also says so in a warning, as the list's own write does

    void box_file(const MainWindowState& h, int n) {
        rows.push_back(gamut_row(box_key("fullname_", n), h.fullname(n)));
        rows.push_back(gamut_row("cmyk", cmyk_vector(h)));
    }
    void write(const MainWindowState& h) const {
        if (rows.empty()) return;
        if (recent_list) write_with_recent_list(h.file_ini, rows);
        else write_settings(h, rows);
    }
};

// The previous accepted file (or nothing) comes back into the box.
void restore_previous(MainWindowState& h, int n) {
    h.fullname(n) = h.fullsave(n);
    h.fulltemp(n) = h.fullsave(n);
    h.iccname(n) = file_name_of(h.fullsave(n));
    h.cmyk(n) = h.cmyksave(n);
}

// A file that cannot be used: the previous choice is restored (through its blank-free copy)
// and nothing is written.
MainWindowState refuse(MainWindowState h, int n, const std::vector<std::string>& message) {
    restore_previous(h, n);
    h.fulltemp(n) = blank_free_copy(h.fullsave(n));
    h[popup_tag(n)].set_value(kLastFile);
    dialogs().timed_message(message, "Bad profile choice", MsgIcon::Warn, 1);
    return h;
}

// What the colour engine says against a box's profile ("" when it can use it). Every view
// reads a box's profile into L*a*b*, and the flows write into an output box's profile; a
// profile that fails here would fail every redraw.
std::string engine_complaint(const std::string& ref, int n) {
    EngineResult r = icctrans(ColorArray(), "-t0 -i " + ref + " -o *Lab");
    if (r.ok() && (n == 2 || n == 4)) r = icctrans(ColorArray(), "-t0 -i *Lab -o " + ref);
    return r.error;
}

// Accepts the file now in fullname/fulltemp of box n: its header and the colour engine decide.
// False when refused (the record then holds the previous choice). On acceptance fulltemp is
// the blank-free name the engine reads and `keys` hold the file's keys.
bool accept_file(MainWindowState& h, int n, ChoiceKeys& keys) {
    IccContents c = geticcontents(h.rootdir, h.fulltemp(n));
    if (unreadable(c.iccout)) {
        h = refuse(h, n, {"Profile header cannot be read:", h.iccname(n)});
        return false;
    }
    if ((n == 1 || n == 3) && is_cmyk(c.iccout)) {
        h = refuse(h, n, {"CMYK profile not allowed for 1 or 3"});
        return false;
    }
    h.fulltemp(n) = blank_free_copy(h.fullname(n));
    if (const std::string why = engine_complaint(h.fulltemp(n), n); !why.empty()) {
        log_line("Profile refused by the colour engine: " + why);
        h = refuse(h, n, {"Cannot read this profile:", h.iccname(n)});
        return false;
    }
    h.iccdesc(n) = c.iccdesc;
    h.iccout(n) = c.iccout;
    h.cmyk(n) = is_cmyk(c.iccout) ? 1 : 0;
    show_last_file(h, n);
    keys.box_file(h, n);
    return true;
}

// Header fields of the box's profile as it now stands.
void read_header(MainWindowState& h, int n) {
    const std::string& ref = h.fulltemp(n);
    if (ref.empty()) {
        h.iccdesc(n).clear();
        h.iccout(n) = ProfileHeader();
        h.cmyk(n) = 0;
    } else if (ref[0] == '*') {
        h.iccdesc(n) = {"Profile:      " + ref + " (built into ICCtrans)"};
        h.iccout(n) = ProfileHeader();
        h.iccout(n).profile = ref;
        h.cmyk(n) = 0;
    } else {
        IccContents c = geticcontents(h.rootdir, ref);
        h.iccdesc(n) = c.iccdesc;
        h.iccout(n) = c.iccout;
        h.cmyk(n) = is_cmyk(c.iccout) ? 1 : 0;
    }
}

MainWindowState resolve_choice(Control hObject, int n, MainWindowState h,
                               bool* refused = nullptr);

// Box n as before any choice: no profile, entry 7 saying so, the popup on its first entry.
MainWindowState empty_box(MainWindowState h, int n) {
    h.fullname(n).clear();
    h.fulltemp(n).clear();
    h.fullsave(n).clear();
    h.iccname(n).clear();
    h.iccdesc(n).clear();
    h.iccout(n) = ProfileHeader();
    h.cmyk(n) = 0;
    h.cmyksave(n) = 0;
    h.profile(n) = kChooseFile;
    show_last_file(h, n);
    h[popup_tag(n)].set_value(kChooseFile);
    return h;
}

MainWindowState box_callback(Control hObject, MainWindowState h, int n) {
    if (h.satupdate != 1) {
        Control pop = h[popup_tag(n)];
        if (!pop) pop = hObject;
        if (h.initialize == 1) {
            pop.set_value(h.profile(n));
        } else {
            h.profile(n) = static_cast<int>(pop.value());
            if (n == 3 && h.profile(3) == kBox3Chain && h.intent_L > 4)
                dialogs().timed_message({"Round-trip or Soft-proofing rendering intents",
                                         "are not compatible with",
                                         "\"Profile and output from box 2\" in box 3"},
                                        "Chromaweave warning", MsgIcon::Warn, 2);
        }
        store(h);
        // geticc without its own store (a whole copy of the record): the record is stored
        // once the flow has run.
        h = resolve_choice(pop, n, std::move(h));
        // A stored choice the engine can no longer read is dropped before any flow runs it.
        if (h.initialize == 1 && !h.fulltemp(n).empty()) {
            if (const std::string why = engine_complaint(h.fulltemp(n), n); !why.empty()) {
                log_line("Stored profile of box " + std::to_string(n) +
                         " cannot be read: " + h.fullname(n) + " (" + why + ")");
                h = empty_box(std::move(h), n);
                store(h);
                return h;
            }
        }
    }
    if (n <= 2) h = update_L(std::move(h), n == 2 ? 1 : 0, all_columns());
    else h = update_R(std::move(h), n == 4 ? 1 : 0, all_columns());
    store(h);

    auto shown = [&](int box) { return h.actival[0] == box || h.actival[1] == box; };
    const bool uses_box = shown(n) || (n == 1 && shown(2)) || (n == 3 && shown(4));
    if (h.initialize != 1 && (uses_box || h.profile(3) == kBox3Chain)) {
        const int in = h.pltin, out = h.pltout;
        h = bigplot(std::move(h), in, out, {1, 1});
    }
    return h;
}

bool replayable(const std::string& name) {
    static const char* const builtins[] = {"*sRGB", "*Lab", "*LabD65", "*XYZ"};
    if (name[0] == '*')
        return std::find(std::begin(builtins), std::end(builtins), name) != std::end(builtins);
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

}  // namespace

void show_last_file(const MainWindowState& h, int n) {
    Control pop = h[popup_tag(n)];
    std::vector<std::string> entries = pop.strings();
    if (entries.size() < 7) return;
    entries[6] = h.iccname(n).empty() ? kNoFileEntry : h.iccname(n);
    const double value = pop.value();
    pop.set_string(entries);
    pop.set_value(value);
}

namespace {

// geticc up to its final store; `refused` is set on a refusal, which stores nothing.
MainWindowState resolve_choice(Control hObject, int n, MainWindowState h, bool* refused) {
    Control pop = h[popup_tag(n)];
    if (!pop) pop = hObject;
    const std::vector<std::string> entries = pop.strings();
    const int value = h.profile(n);
    bool header_read = false;
    ChoiceKeys keys;
    // A refused file is still written to the recent list, and nothing else.
    auto refusal = [&] {
        if (refused) *refused = true;
        keys.write(h);
    };

    if (h.initialize == 1) {
        h.iccname(n) = file_name_of(h.fullname(n));
        show_last_file(h, n);
        // A refused chooser or recent-list choice left its Value in the record: the box shows
        // its last file, as the tail below records.
        const bool chooser = h.profile(n) == kChooseFile || h.profile(n) == recent_entry(n);
        pop.set_value(chooser ? kLastFile : h.profile(n));
        if (n == 3 && h.profile(3) == kBox3Chain) {
            h.fulltemp(3) = h.fulltemp(2);
            h.iccname(3) = h.iccname(2);
            h.fullname(3) = h.fullname(2);
        } else {
            h.fullsave(n) = h.fullname(n);
        }
    } else if (value == kChooseFile) {
        const std::string title = "Select ICC profile (" + std::to_string(n) + ").";
        const bool folder_ok = std::filesystem::is_directory(h.iccfolder);
        FilesChoice files = dialogs().open_files("*.*", title, folder_ok ? h.iccfolder : "");
        if (files.cancelled()) {
            restore_previous(h, n);
        } else {
            h.iccname(n) = files.names[0];
            h.fullname(n) = files.folder + files.names[0];
            h.fulltemp(n) = h.fullname(n);
            keys.rows = recent_add_rows(h.file_ini, "recent", h.fullname(n));
            keys.recent_list = true;
            if (!accept_file(h, n, keys)) {
                refusal();
                return h;
            }
            header_read = true;
        }
        pop.set_value(kLastFile);
    } else if (value == kLastFile) {
        restore_previous(h, n);
    } else if (n == 3 && value == kBox3Chain) {
        take_box2_profile(h);
    } else if (value == recent_entry(n)) {
        const std::string title = "Select ICC profile (" + std::to_string(n) + ").";
        std::string fname =
            main_window_dialogs().recentfiles(h.file_ini, "recent", "get",
                                              "ICC Profile " + std::to_string(n),
                                              h.iccfolder + "*.*", title);
        if (fname.empty()) {
            restore_previous(h, n);
        } else {
            h.iccname(n) = file_name_of(fname);
            h.fullname(n) = fname;
            h.fulltemp(n) = fname;
            if (!accept_file(h, n, keys)) {
                refusal();
                return h;
            }
            header_read = true;
        }
        pop.set_value(kLastFile);
    } else {
        const size_t at = static_cast<size_t>(std::max(value, 1) - 1);
        const std::string name = at < entries.size() ? strtok(entries[at]).first : "";
        if (starts_with(name, "*")) {
            h.fulltemp(n) = h.fullname(n) = h.iccname(n) = name;
            h.cmyk(n) = 0;
            keys.box_file(h, n);
        } else {
            // An entry that names no profile (a separator): the previous choice stays.
            restore_previous(h, n);
            h.profile(n) = kLastFile;
            pop.set_value(kLastFile);
        }
    }

    // The common tail (an accepted file has its blank-free name already).
    if (!header_read) h.fulltemp(n) = blank_free_copy(h.fullname(n));
    if (value == kChooseFile || value == recent_entry(n)) {
        h.fullsave(n) = h.fulltemp(n);
        h.cmyksave(n) = h.cmyk(n);
        h.profile(n) = kLastFile;
    }
    if (!header_read) read_header(h, n);
    keys.rows.push_back(gamut_row(box_key("profile_", n), ini_number(h.profile(n))));
    keys.write(h);
    return h;
}

}  // namespace

MainWindowState geticc(Control hObject, int n, MainWindowState h) {
    bool refused = false;
    h = resolve_choice(hObject, n, std::move(h), &refused);
    if (!refused) store(h);
    return h;
}

MainWindowState popupmenu_P1_Callback(Control o, const Event&, MainWindowState h) {
    return box_callback(o, std::move(h), 1);
}
MainWindowState popupmenu_P2_Callback(Control o, const Event&, MainWindowState h) {
    return box_callback(o, std::move(h), 2);
}
MainWindowState popupmenu_P3_Callback(Control o, const Event&, MainWindowState h) {
    return box_callback(o, std::move(h), 3);
}
MainWindowState popupmenu_P4_Callback(Control o, const Event&, MainWindowState h) {
    return box_callback(o, std::move(h), 4);
}

MainWindowState set_montemp(MainWindowState h) {
    h.montemp = blank_free_copy(h.monprof);
    return h;
}

MainWindowState initialize_mappings(Control hObject, const Event& e, MainWindowState h) {
    h.initialize = 1;
    if (h.satupdate == 0) {
        h = set_montemp(std::move(h));
        store(h);
    }
    using BoxCallback = MainWindowState (*)(Control, const Event&, MainWindowState);
    const BoxCallback box[] = {popupmenu_P1_Callback, popupmenu_P2_Callback,
                               popupmenu_P3_Callback, popupmenu_P4_Callback};
    for (int n = 1; n <= 4; ++n) {
        const std::string& name = h.fullname(n);
        if (name.empty()) continue;
        // A stored profile that is gone (or a built-in name the engine does not know) leaves
        // its box empty; the other boxes are replayed all the same.
        if (!replayable(name)) {
            log_line("Stored profile of box " + std::to_string(n) + " not found: " + name);
            continue;
        }
        Control pop = h[popup_tag(n)];
        h = box[n - 1](pop ? pop : hObject, e, std::move(h));
    }
    h.initialize = 0;
    store(h);
    return h;
}

}  // namespace cw
