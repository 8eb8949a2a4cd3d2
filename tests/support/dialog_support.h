// Shared by the tests of the program's own dialogs: the user's actions on a dialog's controls,
// a check that every text fits its control, and captures of real windows.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QCloseEvent>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/shell/folders.h"
#include "platform/ui/root.h"
#include "tests/support/fixtures.h"
#include "tests/support/ui_support.h"

namespace cw::test {

// The user's ways of ending a dialog.
enum class End { Button, Escape, Return, CloseBox };

// The ending steps of a dialog whose initial answer is "OK", whose two ending buttons
// pushbutton1 ("OK") and pushbutton2 ("Cancel") answer their captions, and whose Escape
// answers "No": Return and the close box keep "OK".
struct EndingCase {
    const char* what;
    End how;
    const char* button;
    const char* answer;
};
inline constexpr EndingCase kOkDialogEndings[] = {
    {"OK", End::Button, "pushbutton1", "OK"},
    {"Cancel", End::Button, "pushbutton2", "Cancel"},
    {"Escape", End::Escape, "", "No"},
    {"Return", End::Return, "", "OK"},
    {"close box", End::CloseBox, "", "OK"},
};

inline void click(Control c) { c.as<QAbstractButton>()->click(); }

// What the window system sends when the close box is clicked.
inline void click_close_box(Window w) {
    QCoreApplication::postEvent(w.widget()->windowHandle(), new QCloseEvent);
}

// Ends the dialog `w`: `button` names the button for End::Button; keys go to `focus`.
inline void end_dialog_by(Window w, End how, const std::string& button, const std::string& focus) {
    switch (how) {
        case End::Button: click(w[button]); break;
        case End::Escape: press_key(w[focus].widget(), Qt::Key_Escape); break;
        case End::Return: press_key(w[focus].widget(), Qt::Key_Return); break;
        case End::CloseBox: click_close_box(w); break;
    }
}

// Opens a dialog with `open` (a call that waits in the window `window_name`), runs `drive` on
// that window once it waits, and checks that the window is gone when `open` returns. Returns
// what `open` returned.
template <class Open>
auto drive_dialog(const std::string& window_name, std::function<void(Window)> drive, Open&& open) {
    soon([window_name, drive = std::move(drive)] {
        Window w = find_window(window_name);
        ASSERT_TRUE(w);
        ASSERT_TRUE(waiting(w));
        drive(w);
    });
    auto finish = [&] {
        EXPECT_FALSE(find_window(window_name)) << window_name << " deleted at the end";
        flush_deletes();
    };
    if constexpr (std::is_void_v<decltype(open())>) {
        open();
        finish();
    } else {
        auto result = open();
        finish();
        return result;
    }
}

// Runs `fn` once `find` gives a window, looking every 20 ms while the event loop runs (for a
// window that opens after others, or that a test input opens later). The timer belongs to the
// application (a timer that held itself through its own slot was never freed) and goes once it
// has fired.
inline void when_found(std::function<Window()> find, std::function<void(Window)> fn) {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, find = std::move(find), fn = std::move(fn)] {
        const Window w = find();
        if (!w) return;
        timer->stop();
        // Deleted when control is back in this event loop, not in the dialog's own.
        timer->deleteLater();
        fn(w);
    });
    timer->start(20);
}

// The window `name` once its dialog waits; none before.
inline std::function<Window()> waiting_window(const std::string& name) {
    return [name] {
        const Window w = find_window(name);
        return w && waiting(w) ? w : Window();
    };
}

// Typing into an edit box and leaving it with Return.
inline void type_into(Control edit, const std::string& text) {
    auto* e = edit.as<QLineEdit>();
    e->setText(QString::fromStdString(text));
    emit e->editingFinished();
}

// Choosing entry n (from 1) of a list or popup as the user does.
inline void choose_entry(Control c, int n) {
    if (auto* l = c.as<QListWidget>()) {
        l->setCurrentRow(n - 1);  // as the arrow keys move it
    } else if (auto* p = c.as<QComboBox>()) {
        p->setCurrentIndex(n - 1);
        emit p->activated(n - 1);
    }
}

// Every visible text of the window that its control cannot show whole, and every pair of
// controls that overlap, one line each; empty when all is well.
inline std::vector<std::string> text_problems(Window w) {
    std::vector<std::string> out;
    std::vector<std::pair<std::string, QRect>> placed;
    for (const std::string& tag : w.tags()) {
        QWidget* wid = w[tag].widget();
        if (!wid || wid == w.widget() || !wid->isVisibleTo(w.widget())) continue;
        const QFontMetrics fm(wid->font());
        auto report = [&](const std::string& what, QSize need, QSize have) {
            if (need.width() > have.width() || need.height() > have.height())
                out.push_back(tag + ": " + what + " needs " + std::to_string(need.width()) + "x" +
                              std::to_string(need.height()) + ", has " +
                              std::to_string(have.width()) + "x" + std::to_string(have.height()));
        };
        if (auto* l = qobject_cast<QLabel*>(wid)) {
            if (!l->text().isEmpty()) {
                const QRect cr = l->contentsRect();
                const int flags = l->wordWrap() ? Qt::TextWordWrap : 0;
                report("text", fm.boundingRect(QRect(0, 0, cr.width(), 100000), flags, l->text()).size(),
                       cr.size());
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(wid)) {
            report("caption", b->sizeHint(), b->size());
        } else if (auto* c = qobject_cast<QComboBox*>(wid)) {
            report("entries", c->sizeHint(), c->size());
        } else if (auto* e = qobject_cast<QLineEdit*>(wid)) {
            const int margins = 2 * (e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2);
            report("text", QSize(fm.horizontalAdvance(e->text()) + margins, e->sizeHint().height()),
                   e->size());
        } else if (auto* l = qobject_cast<QListWidget*>(wid)) {
            for (int i = 0; i < l->count(); ++i)
                report("entry " + std::to_string(i + 1),
                       QSize(fm.horizontalAdvance(l->item(i)->text()) + 8, fm.height()),
                       l->viewport()->size());
        }
        for (const auto& [other, rect] : placed)
            if (rect.intersects(wid->geometry())) out.push_back(tag + " overlaps " + other);
        placed.emplace_back(tag, wid->geometry());
    }
    return out;
}

// The window as the screen shows it.
inline QImage capture(Window w) {
    return QGuiApplication::primaryScreen()->grabWindow(w.widget()->winId()).toImage();
}

// Opens a dialog at the text size `dfz` (`open` blocks in its wait), checks that every text
// fits, saves what the screen shows to build/artifacts/<window>_<dfz>pt.png and ends the
// dialog with `ending_button`. Needs a real X server.
inline void check_and_capture(const std::string& window_name, int dfz,
                              const std::function<void()>& open, const std::string& ending_button) {
    set_default_text_font_size(dfz);
    QImage shot;
    std::vector<std::string> problems;
    QSize size;
    soon([&] {
        Window w = find_window(window_name);
        ASSERT_TRUE(w);
        ASSERT_TRUE(wait_exposed(w.widget()));
        problems = text_problems(w);
        shot = capture(w);
        size = w.widget()->size();
        click(w[ending_button]);
    });
    open();
    flush_deletes();
    std::string list;
    for (const std::string& p : problems) list += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << window_name << " at " << dfz << " points:" << list;
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), size);
    const auto file = artifact_path(window_name + "_" + std::to_string(dfz) + "pt.png");
    EXPECT_TRUE(shot.save(QString::fromStdString(file.string())));
}

// Window tests of the program's own layouts: the program folder is the source tree, which
// holds layouts/, images/ and docs/; the text size is put back afterwards.
class ProgramWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        set_program_folder(CW_SOURCE_DIR);
    }
    void TearDown() override {
        set_default_text_font_size(10);
        UiTest::TearDown();
    }
};

}  // namespace cw::test
