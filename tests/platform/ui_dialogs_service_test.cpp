// The Dialogs service: the scripted double that tests use, and the Qt boxes and choosers
// driven from timers the way a user would answer them.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/ui_support.h"

namespace cw::test {
namespace {

TEST(ScriptedDialogs, AnswersFromItsQueuesAndRecordsWhatWasShown) {
    double scale_before = pause_scale();
    {
        ScriptedDialogs d;
        EXPECT_EQ(&dialogs(), &d);
        EXPECT_EQ(pause_scale(), 0);  // self-closing boxes close at once in tests
        d.answers = {"Yes"};
        d.files = {FileChoice{"a.icc", "/icc/"}};
        d.multi_files = {FilesChoice{{"1.tif", "2.tif"}, "/img/"}};
        d.folders = {"/results"};

        EXPECT_EQ(dialogs().question({"Reset?"}, "Reset", {"Yes", "No"}, "No"), "Yes");
        EXPECT_EQ(dialogs().question({"Again?"}, "Reset", {"Yes", "No"}, "No"), "");  // queue empty
        EXPECT_EQ(dialogs().open_file("*.icc", "Monitor profile", "/icc/").full(), "/icc/a.icc");
        EXPECT_TRUE(dialogs().save_file("*.png", "Save", "").cancelled());
        EXPECT_EQ(dialogs().open_files("*.tif", "Images", "").names.size(), 2u);
        EXPECT_EQ(dialogs().choose_folder("Folder", "/"), "/results");
        EXPECT_EQ(dialogs().choose_folder("Folder", "/"), "");
        dialogs().timed_message({"Monitor profile must be a display profile"},
                                "Bad profile choice", MsgIcon::Warn, 2);
        BoxId box = dialogs().show_message({"File name is empty.", "Make another choice."},
                                           "Selection warning", MsgIcon::Warn, true);
        dialogs().close_box(box);
        ProgressId bar = dialogs().progress_open("Reading", 0);
        dialogs().progress_update(bar, 0.5, "Half");
        dialogs().progress_close(bar);

        auto q = d.of_kind("question");
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].buttons, (std::vector<std::string>{"Yes", "No"}));
        EXPECT_EQ(q[0].default_button, "No");
        auto timed = d.of_kind("timed");
        ASSERT_EQ(timed.size(), 1u);
        EXPECT_EQ(timed[0].title, "Bad profile choice");
        EXPECT_EQ(timed[0].icon, MsgIcon::Warn);
        EXPECT_EQ(timed[0].seconds, 2);
        auto msg = d.of_kind("message");
        ASSERT_EQ(msg.size(), 1u);
        EXPECT_TRUE(msg[0].modal);
        EXPECT_EQ(msg[0].lines.size(), 2u);
        EXPECT_EQ(d.of_kind("progress_update")[0].seconds, 0.5);
        EXPECT_TRUE(d.showed("Make another choice."));
        EXPECT_FALSE(d.showed("never shown"));
        {
            // A double inside a double restores the outer one.
            ScriptedDialogs inner;
            EXPECT_EQ(&dialogs(), &inner);
        }
        EXPECT_EQ(&dialogs(), &d);
    }
    EXPECT_EQ(pause_scale(), scale_before);
}

TEST(ChooserArgs, FiltersAndStartFolders) {
    struct Case {
        const char* filter;
        const char* start;
        const char* qt_filter;
        const char* qt_start;
    };
    for (const Case& c : {
             Case{"*.icc;*.icm", "", "*.icc *.icm (*.icc *.icm);;All files (*)", ""},
             Case{"/data/icc/*.*", "", "All files (*)", "/data/icc/"},
             Case{"/data/icc/*.icc", "/other", "*.icc (*.icc);;All files (*)", "/other"},
             Case{"", "/x", "All files (*)", "/x"},
             Case{"Images (*.png *.jpg)", "", "Images (*.png *.jpg)", ""},
             // Qt cannot name a folder that is not UTF-8: the nearest folder above it.
             Case{"", "/data/odd \xE9\xFF/sub", "All files (*)", "/data/"},
             Case{"/data/\xE9\xFF/*.icc", "", "*.icc (*.icc);;All files (*)", "/data/"},
             Case{"", "rel\xFF/x", "All files (*)", ""},
             Case{"", "/data/caf\xC3\xA9/", "All files (*)", "/data/caf\xC3\xA9/"},
         }) {
        ChooserArgs a = chooser_args(c.filter, c.start);
        EXPECT_EQ(a.filter.toStdString(), c.qt_filter) << c.filter;
        EXPECT_EQ(a.start.toStdString(), c.qt_start) << c.filter;
    }
}

// Answers the next modal box or chooser the way a user would.
void when_modal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->deleteLater();
            timer->stop();
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(w);
            act(w);
            if (!dialog) return;
            // A dialog ended while it was still being shown, before its own event loop
            // started, would leave that loop running with the dialog hidden: end it again
            // until the dialog is gone.
            auto* watch = new QTimer(qApp);
            QObject::connect(watch, &QTimer::timeout, [watch, dialog] {
                if (!dialog) {
                    watch->deleteLater();
                    watch->stop();
                } else if (!dialog->isVisible()) {
                    dialog->done(dialog->result());
                }
            });
            watch->start(20);
        }
    });
    timer->start(5);
}

// Types into the chooser's name box, as a user does. (selectFile races the chooser's
// file-system model: before the folder is listed it may leave the box empty, and accepting an
// empty box opens the folder instead of ending the dialog.)
void type_name(QFileDialog* fd, const QString& text) {
    auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

// The folder a chooser shows, in bytes.
std::string bytes_of_dir(QFileDialog* fd) {
    return QFile::encodeName(fd->directory().absolutePath()).toStdString();
}

QPushButton* button_captioned(QWidget* box, const QString& caption) {
    for (auto* b : box->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

class QtDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = set_dialogs(&qt_); }
    void TearDown() override {
        set_dialogs(previous_);
        set_pause_scale(1);
    }
    QtDialogs qt_;
    Dialogs* previous_ = nullptr;
    // A box or chooser that a test could not end is closed, so the test fails instead of hanging.
    Watchdog watchdog_{[] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    }};
};

TEST_F(QtDialogsTest, QuestionsAnswerTheCaptionOrNothing) {
    std::string seen_title, seen_default;
    when_modal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seen_title = box->windowTitle().toStdString();
        seen_default = box->defaultButton()->text().toStdString();
        button_captioned(box, "Yes, Continue")->click();
    });
    EXPECT_EQ(dialogs().question({"Is the region right?"}, "Region", {"Yes, Continue", "No"}, "No"),
              "Yes, Continue");
    EXPECT_EQ(seen_title, "Region");
    EXPECT_EQ(seen_default, "No");

    // Escape and the close box give no answer.
    when_modal([](QWidget* w) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &esc);
    });
    EXPECT_EQ(dialogs().question({"Reset?"}, "Reset", {"Yes", "No"}, "No"), "");
    when_modal([](QWidget* w) { w->close(); });
    EXPECT_EQ(dialogs().question({"Reset?"}, "Reset", {"Yes", "No"}, "No"), "");
}

TEST_F(QtDialogsTest, MessageBoxes) {
    // A box the caller waits for.
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    when_modal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        text = box->text().toStdString();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs().message_wait({"Bad profile format?", "line 2"}, "icctrans failure", MsgIcon::Error);
    EXPECT_EQ(text, "Bad profile format?\nline 2");
    EXPECT_EQ(icon, QMessageBox::Critical);

    // A box that stays while the caller goes on, closed by the program.
    BoxId id = dialogs().show_message({"Working"}, "Note", MsgIcon::Warn, true);
    QMessageBox* open = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) open = b;
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->windowModality(), Qt::ApplicationModal);
    QPointer<QMessageBox> guard(open);
    dialogs().close_box(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // A box that closes itself after its seconds (shortened here); no other window takes
    // input meanwhile.
    set_pause_scale(0.01);
    bool seen = false, modal = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
                seen = b->text() == "Monitor profile must be a display profile";
                modal = b->windowModality() == Qt::ApplicationModal;
            }
    });
    dialogs().timed_message({"Monitor profile must be a display profile"}, "Bad profile choice",
                            MsgIcon::Warn, 2);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(modal);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
}

TEST_F(QtDialogsTest, FileAndFolderChoosers) {
    TempDir dir;
    write_file(dir / "LCD monitor.icc", "x");
    write_file(dir / "b.icc", "x");
    const std::string folder = dir.path().string() + "/";

    std::string filter;
    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        filter = fd->selectedNameFilter().toStdString();
        type_name(fd, QString::fromStdString(folder + "LCD monitor.icc"));
        static_cast<QDialog*>(fd)->accept();
    });
    FileChoice f = dialogs().open_file(folder + "*.icc", "Monitor profile", "");
    EXPECT_EQ(f.name, "LCD monitor.icc");
    EXPECT_EQ(f.folder, folder);
    EXPECT_EQ(filter, "*.icc (*.icc)");

    when_modal([](QWidget* w) { qobject_cast<QFileDialog*>(w)->reject(); });
    EXPECT_TRUE(dialogs().open_file("*.icc", "Monitor profile", folder).cancelled());

    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        type_name(fd, QString::fromStdString(folder + "shot.png"));
        static_cast<QDialog*>(fd)->accept();
    });
    FileChoice s = dialogs().save_file("*.png", "Save screen", folder);
    EXPECT_EQ(s.full(), folder + "shot.png");

    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        type_name(fd, "\"LCD monitor.icc\" \"b.icc\"");
        static_cast<QDialog*>(fd)->accept();
    });
    FilesChoice many = dialogs().open_files("*.icc", "Profiles", folder);
    EXPECT_EQ(many.folder, folder);
    EXPECT_EQ(many.names.size(), 2u);

    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        EXPECT_EQ(fd->fileMode(), QFileDialog::Directory);
        // Accepting with nothing typed takes the folder shown, which the chooser opened in.
        // (Selecting the folder by its full path instead races the dialog's file-system model.)
        EXPECT_EQ(fd->directory().absolutePath().toStdString(), dir.path().string());
        static_cast<QDialog*>(fd)->accept();
    });
    EXPECT_EQ(dialogs().choose_folder("Profile folder", folder), dir.path().string());
}

// The choosers hand back names in the file system's bytes; a start folder whose name is not
// UTF-8 (bytes 0xE9 0xFF), which Qt can neither name nor list, opens the chooser beside it.
TEST_F(QtDialogsTest, ChoosersHandBackTheFileSystemsBytes) {
    TempDir dir;
    const std::string base = dir.path().string();
    const std::string cafe = base + "/caf\xC3\xA9";
    std::filesystem::create_directories(cafe);
    write_file(cafe + "/\xC3\xA9" "cran.icc", "x");
    std::filesystem::create_directories(base + "/\xE9\xFF");

    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        type_name(fd, QString::fromUtf8(cafe + "/\xC3\xA9" "cran.icc"));
        static_cast<QDialog*>(fd)->accept();
    });
    const FileChoice f = dialogs().open_file(cafe + "/*.icc", "Monitor profile", "");
    EXPECT_EQ(f.name, "\xC3\xA9" "cran.icc");
    EXPECT_EQ(f.folder, cafe + "/");

    std::string opened_at;
    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        opened_at = bytes_of_dir(fd);
        static_cast<QDialog*>(fd)->accept();
    });
    EXPECT_EQ(dialogs().choose_folder("Profile folder", cafe), cafe);
    EXPECT_EQ(opened_at, cafe);

    when_modal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        opened_at = bytes_of_dir(fd);
        static_cast<QDialog*>(fd)->accept();
    });
    EXPECT_EQ(dialogs().choose_folder("Profile folder", base + "/\xE9\xFF"), base);
    EXPECT_EQ(opened_at, base) << "beside the folder Qt cannot name";
}

TEST_F(QtDialogsTest, ProgressBarsShowTheirMessageAndFraction) {
    ProgressId id = dialogs().progress_open("Reading image", 0.25);
    QProgressDialog* bar = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) bar = p;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->labelText(), "Reading image");
    EXPECT_EQ(bar->value(), bar->maximum() / 4);
    dialogs().progress_update(id, 1.5, "Mapping");  // beyond the end stops at full
    EXPECT_EQ(bar->labelText(), "Mapping");
    EXPECT_EQ(bar->value(), bar->maximum());
    QPointer<QProgressDialog> guard(bar);
    dialogs().progress_close(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    dialogs().progress_update(id, 0.5, "gone");  // a closed bar is ignored
}

TEST(InstallQtDialogs, MakesTheQtServiceTheInstalledOne) {
    Dialogs* before = set_dialogs(nullptr);
    install_qt_dialogs();
    EXPECT_NE(dynamic_cast<QtDialogs*>(&dialogs()), nullptr);
    set_dialogs(before);
}

}  // namespace
}  // namespace cw::test
