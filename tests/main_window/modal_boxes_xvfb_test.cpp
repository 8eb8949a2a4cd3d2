// The program's message boxes on a real X server with no window manager: while one is on the
// screen, a click on the main window's "View 1 > 2", sent through the X server, does nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <deque>
#include <memory>

#include "colour/icctrancatch.h"
#include "platform/ui/qt_dialogs.h"
#include "state/choices.h"
#include "tests/main_window/real_main_window.h"
#include "tests/support/screen_support.h"

namespace cw::test {
namespace {

QMessageBox* box_on_screen() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
    return nullptr;
}

class ModalBoxesOnScreen : public RealMainWindow {
protected:
    // Opens a box with `open` (which may wait on it) and, once the box is on the screen, clicks
    // "View 1 > 2" through the X server; then closes the box unless it closes itself.
    void click_view_under_box(Window w, const std::function<void()>& open, bool closes_itself) {
        QWidget* view = w["pushbutton_view_L"].widget();
        std::unique_ptr<QProcess> xdotool;
        int ticks_after = 0;
        bool busy = false;  // wait_exposed runs the event loop, and this timer with it
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (busy) return;
            QMessageBox* box = box_on_screen();
            if (!xdotool) {
                if (!box) return;
                busy = true;
                const bool exposed = wait_exposed(box);
                busy = false;
                if (!exposed) return;
                // The box away from the button, so the click falls on the main window.
                const QRect button(view->mapToGlobal(QPoint(0, 0)), view->size());
                if (box->frameGeometry().intersects(button)) {
                    const QRect screen = box->screen()->geometry();
                    box->move(button.center().x() < screen.center().x() ? screen.right() - box->width() : 0,
                              button.center().y() < screen.center().y() ? screen.bottom() - box->height() : 0);
                    busy = true;
                    wait_exposed(box);
                    busy = false;
                }
                xdotool = start_xdotool(xdotool_click(QString::number(w.widget()->winId()),
                                                      place(w, "pushbutton_view_L").center()));
                return;
            }
            // The click's events delivered, some rounds after xdotool ends.
            if (xdotool->state() != QProcess::NotRunning || ++ticks_after < 10) return;
            poll.stop();
            EXPECT_TRUE(box) << "the box was still on the screen when the click came";
            if (box && !closes_itself) box->close();
        });
        poll.start(20);
        open();
        QElapsedTimer t;
        t.start();
        while (poll.isActive() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(poll.isActive()) << "the click was sent and the box closed";
        if (xdotool) xdotool->waitForFinished(5000);
        settle();
    }
};

TEST_F(ModalBoxesOnScreen, WhileABoxIsOpenTheMainWindowTakesNoClick) {
    run(boxes(kAdobe, "*sRGB"), [this](Window w) {
        BoxesWithScriptedChoosers shown;
        int clicks = 0;
        QObject::connect(w["pushbutton_view_L"].as<QAbstractButton>(), &QAbstractButton::clicked,
                         [&] { ++clicks; });
        write_file(cwd_ / "notes.png", "not a picture");
        const struct {
            const char* what;
            std::function<void()> open;
            bool closes_itself;
        } cases[] = {
            {"the image reader's error box (not waited for)",
             [&] {
                 shown.files = {FilesChoice{{"notes.png"}, cwd_.path().string() + "/"}};
                 choose_entry(w["popupmenu_pltype"], to_int(PlotType::Image));
             },
             false},
            {"the engine's failure box",
             [] { icctrancatch(ColorArray(1, 1, 3, 0.5), "-t0 -i /nonexistent/none.icc -o *Lab"); }, false},
            {"a warning that closes itself",
             [&] {
                 set_pause_scale(8);  // a box of 8 seconds, long enough for the click
                 w["save_3DV"].as<QAction>()->trigger();  // no 3-D plot is shown
                 set_pause_scale(0);
             },
             true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            click_view_under_box(w, c.open, c.closes_itself);
            EXPECT_EQ(clicks, 0);
            EXPECT_FALSE(box_on_screen());
        }
        // With no box the same click reaches the button.
        auto xdotool = start_xdotool(xdotool_click(QString::number(w.widget()->winId()),
                                                   place(w, "pushbutton_view_L").center()));
        xdotool->waitForFinished(5000);
        settle();
        EXPECT_EQ(clicks, 1);
    });
}

// A failure box opens over the main window, as a box of it, also when it follows a box just
// closed (the two-second warning before an engine failure, the progress window before "Region
// not found") or when no window of the program is active.
TEST_F(ModalBoxesOnScreen, AFailureBoxAfterABoxJustClosedOpensOverTheMainWindow) {
    run(boxes(kAdobe, "*sRGB"), [this](Window w) {
        BoxesWithScriptedChoosers shown;
        const struct {
            const char* what;
            std::function<void()> before;
        } cases[] = {
            {"after a warning that closed itself",
             [] { dialogs().timed_message({"A warning"}, "Chromaweave warning", MsgIcon::Warn, 2); }},
            {"after a progress window",
             [] { dialogs().progress_close(dialogs().progress_open("Locating Regions...", 0.5)); }},
            {"with the main window active", [] {}},
            {"with no window of the program active", [] { QApplication::setActiveWindow(nullptr); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            c.before();
            QRect where;
            QWidget* owner = nullptr;
            bool busy = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QMessageBox* box = box_on_screen();
                if (busy || !box || box->windowTitle() != "Bad input image") return;
                busy = true;
                wait_exposed(box);
                where = box->frameGeometry();
                owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                poll.stop();
                box->close();
            });
            poll.start(20);
            dialogs().message_wait({"Region not found: bad input image"}, "Bad input image", MsgIcon::Warn);
            // A box that belongs to no window is placed by the window manager, often in a far
            // corner of the screen.
            EXPECT_EQ(owner, w.widget()) << "the box belongs to the main window";
            poll.stop();
            const QRect main = w.widget()->frameGeometry();
            EXPECT_TRUE(main.contains(where.center()))
                << "box at " << where.x() << ", " << where.y() << " (" << where.width() << " x " << where.height()
                << "); main window at " << main.x() << ", " << main.y() << " (" << main.width() << " x "
                << main.height() << ")";
        }
    });
}

}  // namespace
}  // namespace cw::test
