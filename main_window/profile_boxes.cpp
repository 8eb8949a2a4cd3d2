#include "main_window/profile_boxes.h"

#include <algorithm>
#include <filesystem>

#include "colour/geticcontents.h"
#include "main_window/flows.h"
#include "main_window/profile_rules.h"
#include "main_window/record_io.h"
#include "main_window/services.h"
#include "main_window/view_buttons.h"
#include "platform/colour_engine/transform_options.h"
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

IniValue cmyk_vector(const MainWindowState& h) {
    return ini_numbers({double(h.cmyk(1)), double(h.cmyk(2)), double(h.cmyk(3)),
                        double(h.cmyk(4))});
}

// The settings keys of one choice: the recent list (an accepted file from the chooser or the
// recent list), the box's file and the CMYK flags, its Value. They go in one write once the
// choice is settled, so a choice costs one atomic rewrite of the file, and a failed write
// loses none of them. A refused choice writes nothing.
struct ChoiceKeys {
    std::vector<IniWriteRow> rows;
    bool recent_list = false;  // a failure then also says so in a warning, as the list's own write does

    void box_file(const MainWindowState& h, int n) {
        rows.push_back(gamut_row(box_key("fullname_", n), h.fullname(n)));
        rows.push_back(gamut_row("cmyk", cmyk_vector(h)));
    }
    // The accepted file goes to the front of the recent list.
    void recent(const MainWindowState& h, const std::string& path) {
        const std::vector<IniWriteRow> list = recent_add_rows(h.file_ini, "recent", path);
        rows.insert(rows.begin(), list.begin(), list.end());
        recent_list = true;
    }
    void write(const MainWindowState& h) const {
        if (rows.empty()) return;
        if (recent_list) write_with_recent_list(h.file_ini, rows);
        else write_settings(h, rows);
    }
};

// A box's choice as the record holds it: what a refused choice leaves in place.
struct BoxChoice {
    std::string fullname, fulltemp, fullsave, iccname;
    std::vector<std::string> iccdesc;
    ProfileHeader iccout;
    int cmyk = 0, cmyksave = 0, profile = kChooseFile;
};

BoxChoice choice_of(const MainWindowState& h, int n) {
    return {h.fullname(n), h.fulltemp(n), h.fullsave(n), h.iccname(n), h.iccdesc(n),
            h.iccout(n),   h.cmyk(n),     h.cmyksave(n), h.profile(n)};
}

// The previous accepted file (or nothing) comes back into the box.
void restore_previous(MainWindowState& h, int n) {
    h.fullname(n) = h.fullsave(n);
    h.fulltemp(n) = h.fullsave(n);
    h.iccname(n) = file_name_of(h.fullsave(n));
    h.cmyk(n) = h.cmyksave(n);
}

// The box keeps its previous choice, file or built-in, and its popup shows it again.
void keep_choice(MainWindowState& h, int n, const BoxChoice& before) {
    h.fullname(n) = before.fullname;
    h.fulltemp(n) = before.fulltemp;
    h.fullsave(n) = before.fullsave;
    h.iccname(n) = before.iccname;
    h.iccdesc(n) = before.iccdesc;
    h.iccout(n) = before.iccout;
    h.cmyk(n) = before.cmyk;
    h.cmyksave(n) = before.cmyksave;
    h.profile(n) = before.profile;
    h[popup_tag(n)].set_value(before.profile);
}

// A choice that cannot be used: the box keeps its previous choice; nothing is written. One
// line is read in a second, two need longer.
MainWindowState refuse(MainWindowState h, int n, const BoxChoice& before,
                       const std::vector<std::string>& message) {
    keep_choice(h, n, before);
    dialogs().timed_message(message, "Bad profile choice", MsgIcon::Warn, message.size() > 1 ? 2 : 1);
    return h;
}

// The file chooser or the recent list given up: the box's last accepted file comes back; a box
// that never had one keeps the choice it had (a built-in profile, or none). False when the
// choice is kept as it was: nothing else is to be done or written.
bool give_up_choice(MainWindowState& h, int n, const BoxChoice& before) {
    if (before.fullsave.empty()) {
        keep_choice(h, n, before);
        return false;
    }
    restore_previous(h, n);
    return true;
}

// Accepts the file now in fullname/fulltemp of box n: its header and the colour engine decide.
// False when refused (the record then holds the previous choice). On acceptance fulltemp is
// the blank-free name the engine reads and `keys` hold the file's keys.
bool accept_file(MainWindowState& h, int n, ChoiceKeys& keys, const BoxChoice& before) {
    // A file gone since it was listed is said to be so, not to have a header that cannot be read.
    if (std::error_code ec; !std::filesystem::exists(h.fulltemp(n), ec)) {
        const std::vector<std::string> why{"Profile not found:", h.fullname(n)};
        h = refuse(std::move(h), n, before, why);
        return false;
    }
    IccContents c = geticcontents(h.rootdir, h.fulltemp(n));
    // Without the dump tool nothing of the file can be checked; the fault is the tool's.
    if (!c.tool_failure.empty()) {
        const std::vector<std::string> why{c.tool_failure};
        h = refuse(std::move(h), n, before, why);
        return false;
    }
    std::vector<std::string> why = box_header_refusal(n, h.iccname(n), c.iccout);
    if (why.empty()) {
        std::string no_copy;
        h.fulltemp(n) = blank_free_copy(h.fullname(n), &no_copy);
        why = no_copy.empty() ? box_engine_refusal(n, h.iccname(n), h.fulltemp(n))
                              : std::vector<std::string>{"Cannot use this profile:", h.iccname(n), no_copy};
    }
    if (!why.empty()) {
        // The list serves all four boxes: a file refused only by this one (a CMYK profile in
        // box 1) is a good choice for another, and stays listed.
        if (other_boxes_take(n, h.iccname(n), c.iccout, blank_free_copy(h.fullname(n))))
            write_with_recent_list(h.file_ini, recent_add_rows(h.file_ini, "recent", h.fullname(n)));
        h = refuse(std::move(h), n, before, why);
        return false;
    }
    h.iccdesc(n) = c.iccdesc;
    h.iccout(n) = c.iccout;
    h.cmyk(n) = is_cmyk(c.iccout) ? 1 : 0;
    show_last_file(h, n);
    keys.box_file(h, n);
    return true;
}

// Stored choices that a replay refused: the message's lines and the settings that forget them.
struct StoredRefusals {
    std::vector<std::string> lines;
    std::vector<IniWriteRow> rows;
    bool boxes = false, monitor = false;

    void add(const std::string& what, const std::string& path, const std::vector<std::string>& why) {
        // The reasons as sentences, the line as one ending in its full stop.
        std::string reasons;
        for (const std::string& w : why) {
            if (!reasons.empty()) reasons += reasons.back() == '.' || reasons.back() == ':' ? " " : ". ";
            reasons += w;
        }
        if (!reasons.empty() && reasons.back() == '.') reasons.pop_back();
        const std::string line = what + ": " + path + " (" + reasons + ").";
        log_line("Stored profile refused: " + line);
        lines.push_back(line);
    }
    // One message for all of them, and one write.
    void report(const MainWindowState& h) {
        if (lines.empty()) return;
        if (boxes) rows.push_back(gamut_row("cmyk", cmyk_vector(h)));
        write_settings(h, rows);
        std::vector<std::string> message{"These stored profile choices were refused and removed from the settings:"};
        message.insert(message.end(), lines.begin(), lines.end());
        if (boxes) message.push_back("Their boxes are empty now.");
        if (monitor) message.push_back("The monitor profile is *sRGB now.");
        dialogs().message_wait(message, "Stored profiles refused", MsgIcon::Warn);
    }
};

// The chooser's rules on the choice a replay put into box n (its header is read already). A
// header that could not be read because the profile-dump tool cannot run says nothing against
// the profile: the colour engine alone judges it then (the start-up says that the tool fails).
std::vector<std::string> stored_refusal(const MainWindowState& h, int n) {
    const std::string& ref = h.fulltemp(n);
    if (is_builtin_ref(ref)) return box_header_refusal(n, ref, builtin_header(ref));
    const ProfileHeader& p = h.iccout(n);
    const bool unread = !p.dataCS && !p.type;
    std::vector<std::string> why;
    if (!unread || dump_tool_failure(h.rootdir).empty()) why = box_header_refusal(n, h.iccname(n), p);
    if (why.empty()) why = box_engine_refusal(n, h.iccname(n), ref);
    return why;
}

// Header fields of the box's profile as it now stands. Without the dump tool the header is
// unknown, and the CMYK flag stays as the record holds it (the settings' or the last choice's).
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
        if (c.tool_failure.empty()) h.cmyk(n) = is_cmyk(c.iccout) ? 1 : 0;
    }
}

MainWindowState resolve_choice(Control hObject, int n, MainWindowState h, const BoxChoice& before,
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

// A box callback; `refusals` collect what a replay refuses (nullptr: reported at once).
MainWindowState box_callback(Control hObject, MainWindowState h, int n,
                             StoredRefusals* refusals = nullptr) {
    if (h.satupdate != 1) {
        Control pop = h[popup_tag(n)];
        if (!pop) pop = hObject;
        const BoxChoice before = choice_of(h, n);
        if (h.initialize == 1) {
            pop.set_value(h.profile(n));
        } else {
            h.profile(n) = static_cast<int>(pop.value());
            const Intent left = intent_of(h.intent_L);
            if (n == 3 && h.profile(3) == kBox3Chain && (round_trip(left) || soft_proof(left)))
                dialogs().timed_message({"Round-trip or Soft-proofing rendering intents",
                                         "are not compatible with",
                                         "\"Profile and output from box 2\" in box 3"},
                                        "Chromaweave warning", MsgIcon::Warn, 2);
        }
        store(h);
        // geticc without its own store (a whole copy of the record): the record is stored
        // once the flow has run.
        h = resolve_choice(pop, n, std::move(h), before);
        // A stored choice meets the chooser's rules before any flow runs it; one that fails
        // them leaves its box empty and the settings.
        const bool chained = n == 3 && h.profile(3) == kBox3Chain;
        if (h.initialize == 1 && !h.fulltemp(n).empty() && !chained) {
            if (const std::vector<std::string> why = stored_refusal(h, n); !why.empty()) {
                StoredRefusals alone;
                StoredRefusals& r = refusals ? *refusals : alone;
                r.add("Box " + std::to_string(n), h.fullname(n), why);
                r.rows.push_back(gamut_row(box_key("fullname_", n), std::string()));
                r.rows.push_back(gamut_row(box_key("profile_", n), ini_number(kChooseFile)));
                r.boxes = true;
                h = empty_box(std::move(h), n);
                store(h);
                alone.report(h);
                return h;
            }
        }
    }
    if (n <= 2) h = update_L(std::move(h), n == 2 ? 1 : 0);
    else h = update_R(std::move(h), n == 4 ? 1 : 0);
    store(h);

    auto shown = [&](int box) { return view_shows_box(h, box); };
    const bool uses_box = shown(n) || (n == 1 && shown(2)) || (n == 3 && shown(4));
    if (h.initialize != 1 && (uses_box || h.profile(3) == kBox3Chain)) {
        const int in = h.pltin, out = h.pltout;
        h = bigplot(std::move(h), in, out, {1, 1});
    }
    return h;
}

// Why a stored choice cannot be replayed, as the console says it ("not found: <name>"), or "".
std::string replay_problem(const std::string& name) {
    static const char* const builtins[] = {"*sRGB", "*Lab", "*LabD65", "*XYZ"};
    if (name[0] == '*')
        return std::find(std::begin(builtins), std::end(builtins), name) != std::end(builtins) ? ""
                                                                                              : "not found: " + name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec))
        return (std::filesystem::exists(name, ec) ? "is not a regular file: " : "not found: ") + name;
    if (const std::string why = blank_free_copy_problem(name); !why.empty()) return "not used: " + name + ". " + why;
    return "";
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

// geticc up to its final store; `refused` is set on a refusal, which stores and writes
// nothing. `before`: the box's choice before this one.
MainWindowState resolve_choice(Control hObject, int n, MainWindowState h, const BoxChoice& before,
                               bool* refused) {
    Control pop = h[popup_tag(n)];
    if (!pop) pop = hObject;
    const std::vector<std::string> entries = pop.strings();
    const int value = h.profile(n);
    bool header_read = false;
    ChoiceKeys keys;
    auto refusal = [&] {
        if (refused) *refused = true;
    };

    if (h.initialize == 1) {
        h.iccname(n) = file_name_of(h.fullname(n));
        show_last_file(h, n);
        // A chooser or recent-list Value in the record (settings of older versions kept it
        // after a refusal): the box shows its last file, as the tail below records.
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
            if (!give_up_choice(h, n, before)) return h;
        } else {
            h.iccname(n) = files.names[0];
            h.fullname(n) = files.folder + files.names[0];
            h.fulltemp(n) = h.fullname(n);
            if (!accept_file(h, n, keys, before)) {
                refusal();
                return h;
            }
            keys.recent(h, h.fullname(n));
            header_read = true;
        }
        pop.set_value(kLastFile);
    } else if (value == kLastFile) {
        restore_previous(h, n);
    } else if (n == 3 && value == kBox3Chain) {
        take_box2_profile(h);
    } else if (value == recent_entry(n)) {
        const std::string title = "Select ICC profile (" + std::to_string(n) + ").";
        // The list changes only once the file is accepted.
        std::string fname =
            main_window_dialogs().recentfiles(h.file_ini, "recent", "choose",
                                              "ICC Profile " + std::to_string(n),
                                              h.iccfolder + "*.*", title);
        if (fname.empty()) {
            if (!give_up_choice(h, n, before)) return h;
        } else {
            h.iccname(n) = file_name_of(fname);
            h.fullname(n) = fname;
            h.fulltemp(n) = fname;
            if (!accept_file(h, n, keys, before)) {
                refusal();
                return h;
            }
            keys.recent(h, fname);
            header_read = true;
        }
        pop.set_value(kLastFile);
    } else {
        const size_t at = static_cast<size_t>(std::max(value, 1) - 1);
        const std::string name = at < entries.size() ? strtok(entries[at]).first : "";
        if (starts_with(name, "*")) {
            if (const auto why = box_header_refusal(n, name, builtin_header(name)); !why.empty()) {
                h = refuse(std::move(h), n, before, why);
                refusal();
                return h;
            }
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

    // The common tail (an accepted file has its blank-free name already). A file the user
    // brings back that cannot have its copy is refused as a new choice would be; a replayed
    // one (checked before, see initialize_mappings) just leaves the box without a profile.
    if (!header_read) {
        std::string no_copy;
        h.fulltemp(n) = blank_free_copy(h.fullname(n), &no_copy);
        if (!no_copy.empty() && h.initialize != 1) {
            const std::vector<std::string> why{"Cannot use this profile:", file_name_of(h.fullname(n)), no_copy};
            h = refuse(std::move(h), n, before, why);
            refusal();
            return h;
        }
    }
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
    const BoxChoice before = choice_of(h, n);
    h = resolve_choice(hObject, n, std::move(h), before, &refused);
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

MainWindowState initialize_mappings(Control hObject, const Event&, MainWindowState h) {
    h.initialize = 1;
    StoredRefusals refusals;
    if (h.satupdate == 0) {
        // A monitor profile the engine cannot use gives way to the built-in sRGB.
        if (const auto why = monitor_refusal(h.monprof); !why.empty()) {
            refusals.add("Monitor", h.monprof, why);
            refusals.rows.push_back(gamut_row("monprof", std::string("*sRGB")));
            refusals.monitor = true;
            h.monprof = "*sRGB";
        }
        h = set_montemp(std::move(h));
        store(h);
    }
    for (int n = 1; n <= 4; ++n) {
        const std::string& name = h.fullname(n);
        // Box 3 chained behind box 2 keeps no file of its own: it is replayed whatever box 2
        // holds (or lacks), so that its popup shows the chain the record holds.
        const bool chained = n == 3 && h.profile(3) == kBox3Chain;
        if (name.empty() && !chained) continue;
        // A stored profile that is gone (or a built-in name the engine does not know) leaves
        // its box empty; the other boxes are replayed all the same.
        if (const std::string problem = chained ? std::string() : replay_problem(name); !problem.empty()) {
            log_line("Stored profile of box " + std::to_string(n) + " " + problem);
            continue;
        }
        Control pop = h[popup_tag(n)];
        h = box_callback(pop ? pop : hObject, std::move(h), n, &refusals);
    }
    h.initialize = 0;
    store(h);
    refusals.report(h);
    return h;
}

}  // namespace cw
