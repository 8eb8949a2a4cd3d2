// The Dialogs service on Qt widgets: QMessageBox for message and question boxes, QFileDialog
// for the file and folder choosers, QProgressDialog for progress bars. The program installs
// it once at start-up, after the QApplication exists.
#pragma once

#include <map>

#include <QPointer>
#include <QString>

#include "platform/ui/dialogs.h"

class QMessageBox;
class QProgressDialog;

namespace cw {

class QtDialogs : public Dialogs {
public:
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
    int next_id_ = 1;
    std::map<BoxId, QPointer<QMessageBox>> boxes_;
    std::map<ProgressId, QPointer<QProgressDialog>> bars_;
};

// Makes the Qt service the installed one (it lives until the program ends).
void install_qt_dialogs();

// How a chooser's filter and start are read: a filter may carry a folder ("/data/icc/*.*"),
// which then becomes the start when no start is given; "*.icc;*.icm" becomes one Qt filter,
// "*.*" all files; a filter holding "(" is taken as a Qt filter text already. A start whose
// name is not UTF-8 (Qt cannot name it) becomes the nearest folder above it that Qt can.
// The choosers hand back what was chosen in the file system's bytes (QFile::encodeName).
struct ChooserArgs {
    QString filter;
    QString start;
};
ChooserArgs chooser_args(const std::string& filter, const std::string& start);

}  // namespace cw
