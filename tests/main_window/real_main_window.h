// The whole program in one process on a real X server, started from a settings file with real
// profiles: the fixture of the tests that work the main window as a user does and capture what
// the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "main_window/callbacks_table.h"
#include "main_window/record_io.h"
#include "main_window/startup.h"
#include "platform/graphics/model/graphics.h"
#include "platform/shell/folders.h"
#include "platform/ui/axes_control.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/root.h"
#include "tests/support/dialog_support.h"
#include "tests/support/fixtures.h"

namespace cw::test {

namespace fs = std::filesystem;

inline const std::string kAdobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
inline const std::string kSrgb = "/usr/share/color/icc/colord/sRGB.icc";
inline const std::string kCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Settings that replay box 1 (a file) and box 2 (a file, or a built-in profile by its entry).
inline std::string boxes(const std::string& box1, const std::string& box2) {
    const bool builtin = box2[0] == '*';
    return "[gamut]\nfullname_1 = " + box1 + "\nprofile_1 = 7\nfullname_2 = " + box2 +
           "\nprofile_2 = " + (builtin ? "2" : "7") + "\nfontsize = 10\n";
}

// The real boxes, with the file choosers answered from queues.
class BoxesWithScriptedChoosers : public QtDialogs {
public:
    BoxesWithScriptedChoosers() : previous_(set_dialogs(this)) {}
    ~BoxesWithScriptedChoosers() override { set_dialogs(previous_); }
    BoxesWithScriptedChoosers(const BoxesWithScriptedChoosers&) = delete;
    BoxesWithScriptedChoosers& operator=(const BoxesWithScriptedChoosers&) = delete;

    FilesChoice open_files(const std::string&, const std::string&, const std::string&) override {
        if (files.empty()) return {};
        FilesChoice f = files.front();
        files.pop_front();
        return f;
    }
    FileChoice open_file(const std::string&, const std::string&, const std::string&) override {
        if (file_queue.empty()) return {};
        FileChoice f = file_queue.front();
        file_queue.pop_front();
        return f;
    }
    std::deque<FilesChoice> files;
    std::deque<FileChoice> file_queue;

private:
    Dialogs* previous_;
};

class RealMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        old_cwd_ = fs::current_path();
        fs::current_path(cwd_.path());
        program_folder_was_ = program_folder();
        set_program_folder(CW_BINARY_DIR "/bin/");
        callbacks("chromaweave") = CallbackTable("chromaweave");
        register_chromaweave_callbacks();
    }
    void TearDown() override {
        set_default_text_font_size(10);
        set_default_axes_font_size(10);
        destroy_all_windows();
        flush_deletes();
        set_program_folder(program_folder_was_);
        fs::current_path(old_cwd_);
    }

    // Starts the program on `settings`; `steps` runs inside the main window's wait on the
    // window as the screen shows it, then the run ends.
    void run(const std::string& settings, const std::function<void(Window)>& steps) {
        fs::create_directories(config_ / "Lumicor");
        write_file(config_ / "Lumicor" / "chromaweave.ini", settings);
        win = open_window("chromaweave");
        ASSERT_TRUE(win.valid());
        MainWindowState h = guidata<MainWindowState>(win);
        store(h);
        soon([this, steps] {
            EXPECT_TRUE(wait_exposed(win.widget()));
            steps(win);
            if (win.valid() && waiting(win)) uiresume(win);
        });
        chromaweave_OpeningFcn(win, Event{}, h, {});
    }
    static void settle() {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // What the screen shows of the window.
    static QImage shot(Window w) {
        settle();
        return QGuiApplication::primaryScreen()->grabWindow(w.widget()->winId()).toImage();
    }
    static void save(const QImage& img, const std::string& name) {
        EXPECT_TRUE(img.save(QString::fromStdString(artifact_path(name).string()))) << name;
    }
    // A picture of the help pages: docs/<name>, written only when what it shows has changed
    // (the smallest PNG), and a copy in build/artifacts/ for a person to look at.
    static void keep_in_docs(const QImage& picture, const std::string& name) {
        const QImage img = picture.convertToFormat(QImage::Format_RGB32);
        const QString docs = QString::fromStdString(CW_SOURCE_DIR "/docs/" + name);
        if (QImage(docs).convertToFormat(QImage::Format_RGB32) != img) {
            EXPECT_TRUE(img.save(docs, "PNG", 0)) << name;
        }
        save(img, name);
    }
    // A control's place in the window.
    static QRect place(Window w, const std::string& tag) {
        QWidget* c = w[tag].widget();
        return QRect(c->mapTo(w.widget(), QPoint(0, 0)), c->size());
    }
    // A left click at the middle of a control, as the mouse gives it.
    static void mouse_click(QWidget* target) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        const QPointF global = target->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    TempConfigHome config_;
    TempDir cwd_;
    ScriptedDialogs dialogs_;
    LogCapture log_;
    Window win;

private:
    fs::path old_cwd_;
    std::string program_folder_was_;
};

}  // namespace cw::test
