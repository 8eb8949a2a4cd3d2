#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "platform/core/text.h"
#include "platform/core/waits.h"

namespace cw {

namespace {

QString text_of(const std::vector<std::string>& lines) {
    return QString::fromStdString(join(lines, "\n"));
}

QMessageBox::Icon qt_icon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Warn: return QMessageBox::Warning;
        case MsgIcon::Error: return QMessageBox::Critical;
        case MsgIcon::Help: return QMessageBox::Information;
        case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Boxes and choosers open over the window the user is working in, and belong to it; when no
// window of the program is active (no window manager, the box before just closed, the user in
// another program), to the program's largest window on the screen, its main window. A box
// that belongs to no window is placed by the window manager, often in a far corner.
QWidget* active() {
    if (QWidget* a = QApplication::activeWindow(); a && a->isVisible()) return a;
    QWidget* largest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen) continue;
        if (!largest || w->width() * w->height() > largest->width() * largest->height()) largest = w;
    }
    return largest;
}

// A chosen path as the file system names it, in bytes: what the program hands to the file
// calls from here on.
std::string bytes_of(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string with_slash(const QString& folder) {
    std::string f = bytes_of(folder);
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}

FileChoice file_choice(const QString& path) {
    if (path.isEmpty()) return {};
    QFileInfo info(path);
    return {bytes_of(info.fileName()), with_slash(info.absolutePath())};
}

// Where a chooser opens for the folder or file `path` (bytes): there when Qt can name it,
// else at the nearest folder above it that it can. Qt holds names as text and cannot name,
// list or open one that is not UTF-8; the user then starts beside it.
QString chooser_start(std::string path) {
    while (!path.empty()) {
        const QString text = QFile::decodeName(QByteArray::fromStdString(path));
        if (bytes_of(text) == path) return text;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) return {};
        path.resize(slash + 1);
    }
    return {};
}

constexpr int kProgressSteps = 1000;

int progress_value(double fraction) {
    if (!(fraction >= 0)) fraction = 0;  // NaN too
    return static_cast<int>(std::lround(std::min(fraction, 1.0) * kProgressSteps));
}

}  // namespace

ChooserArgs chooser_args(const std::string& filter, const std::string& start) {
    std::string pattern = filter;
    std::string folder;
    auto slash = pattern.rfind('/');
    if (pattern.find('(') == std::string::npos && slash != std::string::npos) {
        folder = pattern.substr(0, slash + 1);
        pattern = pattern.substr(slash + 1);
    }
    ChooserArgs out;
    out.start = chooser_start(start.empty() ? folder : start);
    const QString all = "All files (*)";
    if (pattern.find('(') != std::string::npos) {
        out.filter = QString::fromStdString(pattern);
        return out;
    }
    std::vector<std::string> pats;
    for (const std::string& p : split(pattern, ';')) {
        std::string t = strtrim(p);
        if (!t.empty() && t != "*.*" && t != "*") pats.push_back(t);
    }
    if (pats.empty()) {
        out.filter = all;
        return out;
    }
    std::string list = join(pats, " ");
    out.filter = QString::fromStdString(list + " (" + list + ")") + ";;" + all;
    return out;
}

BoxId QtDialogs::show_message(const std::vector<std::string>& lines, const std::string& title,
                              MsgIcon icon, bool modal) {
    auto* box = new QMessageBox(qt_icon(icon), QString::fromStdString(title), text_of(lines),
                                QMessageBox::Ok, active());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    box->show();
    BoxId id = next_id_++;
    boxes_[id] = box;
    return id;
}

void QtDialogs::close_box(BoxId id) {
    auto it = boxes_.find(id);
    if (it == boxes_.end()) return;
    if (it->second) it->second->close();
    boxes_.erase(it);
}

void QtDialogs::timed_message(const std::vector<std::string>& lines, const std::string& title,
                              MsgIcon icon, double seconds) {
    // Modal: no callback of another window runs inside the pause.
    BoxId id = show_message(lines, title, icon, true);
    pause(seconds);
    close_box(id);
}

void QtDialogs::message_wait(const std::vector<std::string>& lines, const std::string& title,
                             MsgIcon icon) {
    QMessageBox box(qt_icon(icon), QString::fromStdString(title), text_of(lines),
                    QMessageBox::Ok, active());
    const WaitMark mark;
    box.exec();
}

std::string QtDialogs::question(const std::vector<std::string>& lines, const std::string& title,
                                const std::vector<std::string>& buttons,
                                const std::string& default_button) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), text_of(lines),
                    QMessageBox::NoButton, active());
    std::vector<std::pair<QAbstractButton*, std::string>> captions;
    for (const std::string& caption : buttons) {
        QPushButton* b = box.addButton(QString::fromStdString(caption), QMessageBox::AcceptRole);
        captions.emplace_back(b, caption);
        if (caption == default_button) box.setDefaultButton(b);
    }
    // Escape and the close box answer nothing: a hidden button takes them.
    QPushButton* none = box.addButton(QString(), QMessageBox::RejectRole);
    none->hide();
    box.setEscapeButton(none);
    const WaitMark mark;
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [b, caption] : captions)
        if (b == clicked) return caption;
    return "";
}

FileChoice QtDialogs::open_file(const std::string& filter, const std::string& title,
                                const std::string& start) {
    const WaitMark mark;
    ChooserArgs a = chooser_args(filter, start);
    return file_choice(
        QFileDialog::getOpenFileName(active(), QString::fromStdString(title), a.start, a.filter));
}

FileChoice QtDialogs::save_file(const std::string& filter, const std::string& title,
                                const std::string& start) {
    const WaitMark mark;
    ChooserArgs a = chooser_args(filter, start);
    return file_choice(
        QFileDialog::getSaveFileName(active(), QString::fromStdString(title), a.start, a.filter));
}

FilesChoice QtDialogs::open_files(const std::string& filter, const std::string& title,
                                  const std::string& start) {
    const WaitMark mark;
    ChooserArgs a = chooser_args(filter, start);
    QStringList paths =
        QFileDialog::getOpenFileNames(active(), QString::fromStdString(title), a.start, a.filter);
    FilesChoice out;
    if (paths.isEmpty()) return out;
    out.folder = with_slash(QFileInfo(paths.front()).absolutePath());
    for (const QString& p : paths) out.names.push_back(bytes_of(QFileInfo(p).fileName()));
    return out;
}

std::string QtDialogs::choose_folder(const std::string& title, const std::string& start) {
    const WaitMark mark;
    return bytes_of(QFileDialog::getExistingDirectory(active(), QString::fromStdString(title),
                                                      chooser_start(start)));
}

ProgressId QtDialogs::progress_open(const std::string& message, double fraction) {
    auto* bar = new QProgressDialog(QString::fromStdString(message), QString(), 0, kProgressSteps,
                                    active());
    bar->setAttribute(Qt::WA_DeleteOnClose);
    bar->setCancelButton(nullptr);
    bar->setAutoClose(false);
    bar->setAutoReset(false);
    bar->setMinimumDuration(0);
    bar->setWindowModality(Qt::NonModal);
    bar->setValue(progress_value(fraction));
    bar->show();
    // The work runs on this thread: let the bar paint before it starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ProgressId id = next_id_++;
    bars_[id] = bar;
    return id;
}

void QtDialogs::progress_update(ProgressId id, double fraction, const std::string& message) {
    auto it = bars_.find(id);
    if (it == bars_.end() || !it->second) return;
    if (!message.empty()) it->second->setLabelText(QString::fromStdString(message));
    it->second->setValue(progress_value(fraction));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogs::progress_close(ProgressId id) {
    auto it = bars_.find(id);
    if (it == bars_.end()) return;
    if (it->second) it->second->close();
    bars_.erase(it);
}

void QtDialogs::pause(double seconds) {
    double ms = seconds * pause_scale() * 1000;
    if (!(ms >= 1)) {
        QCoreApplication::processEvents();
        return;
    }
    const WaitMark mark;
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(std::lround(std::min(ms, 3.6e6))), &loop,
                       &QEventLoop::quit);
    loop.exec();
}

void install_qt_dialogs() {
    static QtDialogs service;
    set_dialogs(&service);
}

}  // namespace cw
