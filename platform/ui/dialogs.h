// Every message box, question box, file or folder chooser and progress bar of the program goes
// through one Dialogs service. The running program installs the Qt implementation at start-up
// (install_qt_dialogs, platform/ui/qt_dialogs.h); tests install
// ScriptedDialogs, which answers from a queue and records what was shown, so no test ever
// blocks on a modal window.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cw {

enum class MsgIcon { None, Warn, Error, Help };

// A file chosen in an open or save chooser. Cancelling gives empty name and folder (the
// program's texts call this "0 when cancelled"). `folder` ends with "/".
struct FileChoice {
    std::string name;
    std::string folder;
    bool cancelled() const { return name.empty(); }
    std::string full() const { return folder + name; }
};

// Several files from one folder (the multi-file chooser). Empty names: cancelled.
struct FilesChoice {
    std::vector<std::string> names;
    std::string folder;  // ends with "/"
    bool cancelled() const { return names.empty(); }
};

using BoxId = int;       // a message box still open; 0 = none
using ProgressId = int;  // a progress bar still open; 0 = none

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box of one or more lines that stays open until closed with close_box (or by the
    // user). `modal` blocks input to other windows but does not block the caller.
    virtual BoxId show_message(const std::vector<std::string>& lines, const std::string& title,
                               MsgIcon icon, bool modal) = 0;
    virtual void close_box(BoxId id) = 0;

    // A modal box that the program closes itself after `seconds` (events keep flowing
    // meanwhile, input to other windows waits). Tests shorten every such delay through
    // set_pause_scale.
    virtual void timed_message(const std::vector<std::string>& lines, const std::string& title,
                               MsgIcon icon, double seconds) = 0;

    // A modal box that the caller waits for until the user closes it.
    virtual void message_wait(const std::vector<std::string>& lines, const std::string& title,
                              MsgIcon icon) = 0;

    // A question with buttons; returns the caption of the button pressed, or "" when the box
    // was closed without an answer.
    virtual std::string question(const std::vector<std::string>& lines, const std::string& title,
                                 const std::vector<std::string>& buttons,
                                 const std::string& default_button) = 0;

    // Open and save choosers. `filter` is a list of patterns such as "*.icc;*.icm" or a Qt
    // filter text, either of them after a folder ("/data/icc/*.*": the chooser opens there
    // when `start` is empty); `start` is a folder, a file or empty.
    virtual FileChoice open_file(const std::string& filter, const std::string& title,
                                 const std::string& start) = 0;
    virtual FileChoice save_file(const std::string& filter, const std::string& title,
                                 const std::string& start) = 0;
    virtual FilesChoice open_files(const std::string& filter, const std::string& title,
                                   const std::string& start) = 0;
    // An existing folder, or "" when cancelled. No trailing separator is added.
    virtual std::string choose_folder(const std::string& title, const std::string& start) = 0;

    // Progress bars with a message and a fraction 0..1.
    virtual ProgressId progress_open(const std::string& message, double fraction) = 0;
    virtual void progress_update(ProgressId id, double fraction, const std::string& message) = 0;
    virtual void progress_close(ProgressId id) = 0;

    // Waits `seconds` while the event loop runs (scaled by pause_scale()).
    virtual void pause(double seconds) = 0;
};

// The installed service. Before anything is installed, a console-only service answers
// (messages printed, questions answered with their default, choosers cancelled).
Dialogs& dialogs();
// Installs a service (not owned); nullptr restores the console-only one. Returns the previous.
Dialogs* set_dialogs(Dialogs* d);

// Factor applied to every self-closing delay and pause (1 in the program; tests use 0).
double pause_scale();
void set_pause_scale(double f);

// ---- the scripted double -------------------------------------------------------------------

// What a ScriptedDialogs saw, one entry per call.
struct ShownDialog {
    std::string kind;  // "message", "timed", "wait", "question", "open", "save", "open_files",
                       // "folder", "progress", "progress_update", "progress_close", "close",
                       // "pause"
    std::string title;
    std::vector<std::string> lines;  // text lines; for choosers: {filter, start}
    MsgIcon icon = MsgIcon::None;
    std::vector<std::string> buttons;
    std::string default_button;
    double seconds = 0;   // timed boxes and pauses; progress fraction
    bool modal = false;
};

// Answers come from queues in call order; an empty queue gives the "closed/cancelled" answer
// ("" for questions, cancelled choosers). Installs itself while alive and restores the
// previous service when it goes.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    std::deque<std::string> answers;          // question answers (captions)
    std::deque<FileChoice> files;             // open_file and save_file results
    std::deque<FilesChoice> multi_files;      // open_files results
    std::deque<std::string> folders;          // choose_folder results
    std::vector<ShownDialog> shown;

    // The entries of one kind, in order.
    std::vector<ShownDialog> of_kind(const std::string& kind) const;
    // Some entry's title or line holds the text.
    bool showed(const std::string& text) const;

    BoxId show_message(const std::vector<std::string>& lines, const std::string& title,
                       MsgIcon icon, bool modal) override;
    void close_box(BoxId id) override;
    void timed_message(const std::vector<std::string>& lines, const std::string& title,
                       MsgIcon icon, double seconds) override;
    void message_wait(const std::vector<std::string>& lines, const std::string& title,
                      MsgIcon icon) override;
    std::string question(const std::vector<std::string>& lines, const std::string& title,
                         const std::vector<std::string>& buttons,
                         const std::string& default_button) override;
    FileChoice open_file(const std::string& filter, const std::string& title,
                         const std::string& start) override;
    FileChoice save_file(const std::string& filter, const std::string& title,
                         const std::string& start) override;
    FilesChoice open_files(const std::string& filter, const std::string& title,
                           const std::string& start) override;
    std::string choose_folder(const std::string& title, const std::string& start) override;
    ProgressId progress_open(const std::string& message, double fraction) override;
    void progress_update(ProgressId id, double fraction, const std::string& message) override;
    void progress_close(ProgressId id) override;
    void pause(double seconds) override;

private:
    Dialogs* previous_;
    int next_id_ = 1;
    double previous_scale_;
};

}  // namespace cw
