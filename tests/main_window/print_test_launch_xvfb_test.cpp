// The print test started from the real main window on a real X server: a press on the main
// window while the selection waits for its drag ends the print test, and a failure inside it
// does too, after one warning box; either way what the launch changed comes back, and the
// popups, the record and the settings file agree.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/image_io/image_io.h"
#include "print_test/region_input.h"
#include "settings/inifile.h"
#include "tests/main_window/real_main_window.h"
#include "tests/print_test/region_fixture.h"
#include "tests/support/printed_chart.h"
#include "tests/support/screen_support.h"

namespace cw::test {
namespace {

// sRGB into the CMYK press profile, intent entry 3 on the left: the launch moves box 2 and the
// intent.
const std::string kSettings = boxes(kSrgb, kCmyk) + "gamutmap_L = 3\n";

// The window system's request to close `window` (WM_DELETE_WINDOW), as a window manager's
// close button sends it.
void request_close(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11);
    xcb_connection_t* c = x11->connection();
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return a;
    };
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = static_cast<xcb_window_t>(window->winId());
    ev.type = atom("WM_PROTOCOLS");
    ev.data.data32[0] = atom("WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

// Closes the selection window should it still wait 30 s after start(): the input the test
// sent did not end the selection (`went_on`).
class SelectionFallback {
public:
    SelectionFallback() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (Window s = selection_window()) {
                went_on = true;
                s.close();
            }
        });
    }
    void start() { timer_.start(30000); }
    bool went_on = false;

private:
    QTimer timer_;
};

class PrintTestLaunchOnScreen : public RealMainWindow {
protected:
    void SetUp() override {
        RealMainWindow::SetUp();
        previous_input_ = set_region_input({});
        // A photographed chart in the working folder, the file chooser's answer.
        const ChartPhoto photo = photograph_chart();
        const std::string folder = cwd_.path().string() + "/";
        ASSERT_TRUE(write_image_file(to_image8(photo.image), folder + "chart.png").ok());
        dialogs_.files = {FileChoice{"chart.png", folder}};
    }
    void TearDown() override {
        set_region_input(previous_input_);
        RealMainWindow::TearDown();
    }

    std::string key(const std::string& k) const {
        const auto r = ini_read((config_ / "Lumicor" / "chromaweave.ini").string(),
                                {{"gamut", "", k, "", std::string("(none)")}});
        return text_of(r.values[0]);
    }

    // The main window as the settings started it: no print test, box 2 on the CMYK profile,
    // the left intent on entry 3; popups, record and settings file alike.
    void expect_as_started(Window w) {
        const MainWindowState h = guidata<MainWindowState>(w);
        EXPECT_EQ(h.printest.on, 0);
        EXPECT_EQ(w["popupmenu_gamutmap_L"].value(), 3);
        EXPECT_EQ(h.intent_L, 2);
        EXPECT_EQ(key("gamutmap_L"), "3");
        EXPECT_EQ(w["popupmenu_P2"].value(), 7);
        EXPECT_EQ(h.profile(2), 7);
        EXPECT_EQ(h.fullname(2), kCmyk);
        EXPECT_EQ(h.cmyk(2), 1);
        EXPECT_EQ(key("profile_2"), "7");
        EXPECT_EQ(key("fullname_2"), kCmyk);
        EXPECT_FALSE(selection_window()) << "no selection window stays behind";
        EXPECT_FALSE(log_.contains("No window to find"));
        EXPECT_FALSE(log_.contains("Error in ")) << "nothing reached the callback guard";
    }

    RegionInput previous_input_;
};

TEST_F(PrintTestLaunchOnScreen, APressOnTheIntentPopupWhileTheSelectionWaitsEndsThePrintTest) {
    run(kSettings, [this](Window w) {
        expect_as_started(w);
        std::unique_ptr<QProcess> press;
        SelectionFallback fallback;  // should the input not end the selection
        // The real pointer input, the press sent by the X server once the selection waits.
        set_region_input([&](const Window& selection) {
            EXPECT_TRUE(wait_exposed(selection.widget()));
            const QPoint at = place(w, "popupmenu_gamutmap_L").center();
            press = start_xdotool(xdotool_click(QString::number(w.widget()->winId()), at));
            fallback.start();
            return pointer_region(selection);
        });
        click(w["pushbutton_printest"]);
        if (press) press->waitForFinished(5000);
        settle();
        EXPECT_FALSE(fallback.went_on) << "the press ended the selection";
        EXPECT_FALSE(w["popupmenu_gamutmap_L"].as<QComboBox>()->view()->isVisible()) << "its list did not open";
        expect_as_started(w);
        EXPECT_EQ(dialogs_.of_kind("open").size(), 1u) << "one print test, none inside it";
    });
}

// Keys typed while the selection waits, the selection window holding the keyboard and the
// pointer standing over the main window: each is meant for the main window, so none acts there
// (not its mnemonic, which would start a second print test) and none is taken in the selection
// as a click where the pointer is (which would take the whole picture): the print test ends as
// abandoned.
TEST_F(PrintTestLaunchOnScreen, AKeyOverTheMainWindowWhileTheSelectionWaitsEndsThePrintTest) {
    run(kSettings, [this](Window w) {
        // The button's mnemonic, as a translation may give it.
        w["pushbutton_printest"].as<QAbstractButton>()->setText("Print te&st...");
        for (const char* key : {"alt+s", "Return", "Escape"}) {
            SCOPED_TRACE(key);
            dialogs_.files = {FileChoice{"chart.png", cwd_.path().string() + "/"}};
            dialogs_.shown.clear();
            std::unique_ptr<QProcess> typing;
            SelectionFallback fallback;  // should the input not end the selection
            set_region_input([&](const Window& selection) {
                EXPECT_TRUE(wait_exposed(selection.widget()));
                selection.widget()->activateWindow();
                for (int i = 0; i < 100 && QApplication::activeWindow() != selection.widget(); ++i)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                EXPECT_EQ(QApplication::activeWindow(), selection.widget()) << "the keyboard is the selection's";
                const QPoint at = place(w, "popupmenu_gamutmap_L").center();
                typing = start_xdotool({"mousemove", "--window", QString::number(w.widget()->winId()),
                                        QString::number(at.x()), QString::number(at.y()), "key", key});
                fallback.start();
                return pointer_region(selection);
            });
            click(w["pushbutton_printest"]);
            if (typing) typing->waitForFinished(5000);
            settle();
            EXPECT_FALSE(fallback.went_on) << "the key ended the selection";
            expect_as_started(w);
            EXPECT_EQ(guidata<MainWindowState>(w).prtitle, "not selected") << "no summary";
            EXPECT_EQ(dialogs_.of_kind("open").size(), 1u) << "one print test, none inside it";
            EXPECT_TRUE(dialogs_.of_kind("wait").empty()) << "no failure";
        }
    });
}

TEST_F(PrintTestLaunchOnScreen, AFailureInsideThePrintTestEndsItAsACancelAfterOneWarning) {
    set_region_input([](const Window&) -> RegionGesture { throw std::bad_alloc(); });
    run(kSettings, [this](Window w) {
        click(w["pushbutton_printest"]);
        const auto waits = dialogs_.of_kind("wait");
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].title, "Print test failed");
        expect_as_started(w);
    });
}

// The window manager's close on the main window while the selection waits for its drag: like a
// click elsewhere it ends the print test as abandoned (what the launch changed comes back,
// settings included), and then the program closes.
TEST_F(PrintTestLaunchOnScreen, ACloseRequestWhileTheSelectionWaitsEndsThePrintTestAndTheProgram) {
    run(kSettings, [this](Window w) {
        SelectionFallback fallback;  // should the input not end the selection
        set_region_input([&](const Window& selection) {
            EXPECT_TRUE(wait_exposed(selection.widget()));
            QTimer::singleShot(0, w.widget(), [&w] { request_close(w.widget()); });
            fallback.start();
            return pointer_region(selection);
        });
        click(w["pushbutton_printest"]);
        settle();
        EXPECT_FALSE(fallback.went_on) << "the close request ended the selection";
        expect_as_started(w);
        EXPECT_EQ(guidata<MainWindowState>(w).prtitle, "not selected") << "no summary";
        EXPECT_FALSE(waiting(w)) << "the program closes";
    });
}

// A picture in which no chart is found: the failure box opens over the main window, after the
// selection window and the progress window have gone.
TEST_F(PrintTestLaunchOnScreen, TheFailureBoxOfASearchOpensOverTheMainWindow) {
    const std::string folder = cwd_.path().string() + "/";
    ASSERT_TRUE(write_image_file(Image8(300, 200, 3, 128), folder + "grey.png").ok());
    set_region_input([](const Window&) {
        return RegionGesture{RegionGesture::Kind::Drag, {-5, -5}, {-5, -5}};  // outside: the whole picture
    });
    run(kSettings, [&](Window w) {
        BoxesWithScriptedChoosers boxes;
        boxes.file_queue = {FileChoice{"grey.png", folder}};
        QRect where;
        QString title;
        QWidget* owner = nullptr;
        QTimer poll;
        bool busy = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible()) box = b;
            if (busy || !box) return;
            busy = true;
            wait_exposed(box);
            where = box->frameGeometry();
            title = box->windowTitle();
            owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            poll.stop();
            box->close();
        });
        poll.start(20);
        click(w["pushbutton_printest"]);
        poll.stop();
        EXPECT_FALSE(title.isEmpty()) << "a failure box showed";
        EXPECT_EQ(owner, w.widget()) << "the box belongs to the main window";
        const QRect main = w.widget()->frameGeometry();
        EXPECT_TRUE(main.contains(where.center()))
            << title.toStdString() << " at " << where.x() << ", " << where.y() << " (" << where.width() << " x "
            << where.height() << "); main window at " << main.x() << ", " << main.y() << " (" << main.width()
            << " x " << main.height() << ")";
    });
}

}  // namespace
}  // namespace cw::test
