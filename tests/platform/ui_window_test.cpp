// Windows from layout files: controls by tag, the control adapter's properties, callbacks,
// records, waits and layout failures.
#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <cmath>
#include <stdexcept>

#include "platform/graphics/widget/plot_axes.h"
#include "platform/ui/root.h"
#include "tests/support/fixtures.h"
#include "tests/support/ui_support.h"

namespace cw::test {
namespace {

using WindowTest = UiTest;

TEST_F(WindowTest, LoadsTheLayoutAndFindsEveryControlByTag) {
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    EXPECT_EQ(w.name(), kDialogLayout);
    EXPECT_EQ(w.tag(), "figure1");
    EXPECT_EQ(w.title(), "Test dialog");
    ASSERT_FALSE(w.tags().empty());
    EXPECT_EQ(w.tags().front(), "figure1");

    struct Case {
        const char* tag;
        const char* kind;
    };
    for (const Case& c : {Case{"figure1", "figure"}, Case{"text_title", "text"},
                          Case{"popupmenu_a", "popupmenu"}, Case{"listfiles", "listbox"},
                          Case{"checkbox_a", "checkbox"}, Case{"radio_a", "radiobutton"},
                          Case{"toggle_a", "togglebutton"}, Case{"slider_a", "slider"},
                          Case{"edit_a", "edit"}, Case{"edit_multi", "edit"},
                          Case{"frame_a", "frame"}, Case{"axes1", "axes"},
                          Case{"pushbutton1", "pushbutton"}}) {
        EXPECT_TRUE(w.has(c.tag)) << c.tag;
        EXPECT_EQ(w.ctl(c.tag).kind(), c.kind) << c.tag;
        EXPECT_EQ(w.ctl(c.tag).tag(), c.tag);
        EXPECT_EQ(w.ctl(c.tag).window(), w) << c.tag;
    }
    // The plot placeholder is the program's own plot widget.
    EXPECT_NE(w["axes1"].as<PlotAxes>(), nullptr);
    // Qt's inner widgets are not controls.
    for (const std::string& t : w.tags()) EXPECT_FALSE(t.rfind("qt_", 0) == 0) << t;

    EXPECT_FALSE(w.ctl("no_such_control"));
    EXPECT_TRUE(log_.contains("No control no_such_control in window ui_test_dialog"));
    // A second open while the window is there gives the same window.
    EXPECT_EQ(open_window(kDialogLayout), w);
}

TEST_F(WindowTest, MenuItemsAreControlsToo) {
    Window w = open_window(kMainLayout);
    ASSERT_TRUE(w);
    Control item = w["Monitor_profile"];
    EXPECT_EQ(item.kind(), "menu");
    EXPECT_EQ(item.window(), w);
    EXPECT_EQ(item.string(), "Monitor profile...");
    item.set_enable("off");
    EXPECT_FALSE(item.as<QAction>()->isEnabled());
    EXPECT_EQ(item.enable(), "off");
    item.set_visible(false);
    EXPECT_FALSE(item.visible());

    Control check = w["check_diag"];
    EXPECT_EQ(check.value(), 0);
    check.set_value(1);
    EXPECT_EQ(check.value(), 1);
    EXPECT_TRUE(check.as<QAction>()->isChecked());

    Control menu = w["File"];
    EXPECT_EQ(menu.kind(), "menu");
    EXPECT_EQ(menu.string(), "File");
    EXPECT_EQ(menu.window(), w);

    int runs = 0;
    callbacks(kMainLayout).add("Monitor_profile_Callback", [&](Control c, const Event&) {
        EXPECT_EQ(c.tag(), "Monitor_profile");
        ++runs;
    });
    w["Monitor_profile"].set_enable("on");
    w["Monitor_profile"].as<QAction>()->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(WindowTest, ValueOfEachKind) {
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    Control pop = w["popupmenu_a"];
    EXPECT_EQ(pop.value(), 1);
    pop.set_value(3);
    EXPECT_EQ(pop.value(), 3);
    EXPECT_EQ(pop.as<QComboBox>()->currentIndex(), 2);
    // Outside the entries, or between them: refused with a line, the choice stays.
    for (double bad : {0.0, 4.0, 2.5, -1.0}) {
        log_.clear();
        pop.set_value(bad);
        EXPECT_EQ(pop.value(), 3) << bad;
        EXPECT_TRUE(log_.contains("outside the 3 entries of popupmenu_a")) << bad;
    }

    Control list = w["listfiles"];
    list.set_value(4);
    EXPECT_EQ(list.value(), 4);
    list.set_value(0);
    EXPECT_EQ(list.value(), 0);

    for (const char* tag : {"checkbox_a", "toggle_a"}) {
        Control c = w[tag];
        EXPECT_EQ(c.value(), 0) << tag;
        c.set_value(1);
        EXPECT_EQ(c.value(), 1) << tag;
        c.set_value(0);
        EXPECT_EQ(c.value(), 0) << tag;
    }
    // Radio buttons: the program may switch the checked one off, and switching one on
    // switches its neighbour off.
    EXPECT_EQ(w["radio_a"].value(), 1);
    w["radio_a"].set_value(0);
    EXPECT_EQ(w["radio_a"].value(), 0);
    EXPECT_EQ(w["radio_b"].value(), 0);
    w["radio_b"].set_value(1);
    w["radio_a"].set_value(1);
    EXPECT_EQ(w["radio_b"].value(), 0);

    // A plain button and a label have no value and ignore one.
    w["pushbutton1"].set_value(1);
    EXPECT_EQ(w["pushbutton1"].value(), 0);
    EXPECT_EQ(w["text_title"].value(), 0);
}

TEST_F(WindowTest, SlidersHoldDoublesBetweenMinAndMax) {
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    Control s = w["slider_a"];
    auto* qs = s.as<QSlider>();
    // The layout's integer range (0..10, value 4, steps 1 and 10) becomes the first one.
    EXPECT_EQ(s.min(), 0);
    EXPECT_EQ(s.max(), 10);
    EXPECT_EQ(s.value(), 4);
    EXPECT_NEAR(s.slider_step()[0], 0.1, 1e-12);
    EXPECT_NEAR(s.slider_step()[1], 1.0, 1e-12);

    s.set_min(-1);
    s.set_max(1);
    s.set_slider_step({0.05, 0.2});
    s.set_value(0.3);
    EXPECT_EQ(s.value(), 0.3);  // exactly, not rounded to a knob position
    EXPECT_EQ(qs->value(), std::lround(0.65 * qs->maximum()));
    // A value outside the range is kept; the knob stays at the end.
    s.set_value(5);
    EXPECT_EQ(s.value(), 5);
    EXPECT_EQ(qs->value(), qs->maximum());
    // Min above the value, set in the "wrong" order, loses nothing either.
    s.set_value(0.3);

    std::vector<double> seen;
    callbacks(kDialogLayout).add("slider_a_Callback",
                                 [&](Control c, const Event&) { seen.push_back(c.value()); });
    // Arrow and page steps are exact fractions of the range; Home and End the ends.
    qs->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    qs->triggerAction(QAbstractSlider::SliderPageStepSub);
    qs->triggerAction(QAbstractSlider::SliderToMaximum);
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.4, 1e-12);
    EXPECT_NEAR(seen[1], 0.0, 1e-12);
    EXPECT_EQ(seen[2], 1.0);
    EXPECT_EQ(qs->value(), qs->maximum());
    // A step beyond the end stops there.
    qs->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.value(), 1.0);

    // A drag runs the callback once, on release, with the knob's value.
    seen.clear();
    qs->setSliderDown(true);
    qs->setSliderPosition(qs->maximum() / 4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.empty());
    qs->setSliderDown(false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], -0.5, 1e-12);
}

TEST_F(WindowTest, StringOfEachKind) {
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    EXPECT_EQ(w["text_title"].string(), "Choose one:");
    EXPECT_EQ(w["pushbutton1"].string(), "OK");
    EXPECT_EQ(w["edit_a"].string(), "/data/icc");
    EXPECT_EQ(w["popupmenu_a"].strings(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(w["popupmenu_a"].string(), "one\ntwo\nthree");
    EXPECT_EQ(w["listfiles"].strings(),
              (std::vector<std::string>{"a.icc", "b.icc", "", "d.icc"}));

    // Captions, edit text, multi-line text and the window's title.
    w["text_title"].set_string({"Select a recent file:", "ICC Profile 2"});
    EXPECT_EQ(w["text_title"].strings(),
              (std::vector<std::string>{"Select a recent file:", "ICC Profile 2"}));
    w["edit_a"].set_string("/tmp/My Profiles/LCD monitor.icc");
    EXPECT_EQ(w["edit_a"].as<QLineEdit>()->text(), "/tmp/My Profiles/LCD monitor.icc");
    w["edit_multi"].set_string({"line 1", "line 2", ""});
    EXPECT_EQ(w["edit_multi"].as<QPlainTextEdit>()->toPlainText(), "line 1\nline 2\n");
    EXPECT_EQ(w["edit_multi"].strings(), (std::vector<std::string>{"line 1", "line 2", ""}));
    w["figure1"].set_string("Monitor profile");
    EXPECT_EQ(w.title(), "Monitor profile");
    w["pushbutton2"].set_string("No");
    EXPECT_EQ(w["pushbutton2"].string(), "No");

    // New popup entries keep the choice while it exists, else take the first.
    Control pop = w["popupmenu_a"];
    pop.set_value(2);
    pop.set_string({"a", "b", "c", "d"});
    EXPECT_EQ(pop.value(), 2);
    pop.set_value(4);
    pop.set_string({"x", "y"});
    EXPECT_EQ(pop.value(), 1);
    EXPECT_EQ(pop.strings(), (std::vector<std::string>{"x", "y"}));
    pop.set_string(std::vector<std::string>{});
    EXPECT_EQ(pop.value(), 0);
    EXPECT_TRUE(pop.strings().empty());
    // One text with line breaks gives one entry per line.
    pop.set_string("p\nq");
    EXPECT_EQ(pop.strings(), (std::vector<std::string>{"p", "q"}));
}

// A folder whose name is not UTF-8 (bytes 0xE9 0xFF) shows with stand-ins and reads back as
// it was set, also after its box's callback ran with the text untouched; a text the user
// changed reads back as typed.
TEST_F(WindowTest, TextsSetInBytesReadBackAsSetUntilTheUserChangesThem) {
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    const std::string odd = "/tmp/odd caps \xE9\xFF/";
    for (const char* tag : {"edit_a", "edit_multi", "text_title"}) {
        SCOPED_TRACE(tag);
        w[tag].set_string(odd);
        EXPECT_EQ(w[tag].string(), odd);
        EXPECT_EQ(w[tag].strings(), (std::vector<std::string>{odd}));
    }
    auto* edit = w["edit_a"].as<QLineEdit>();
    EXPECT_TRUE(edit->text().contains(QChar(0xFFFD))) << "shown with stand-ins";
    emit edit->editingFinished();  // Return, or leaving the box, with the text as it was
    EXPECT_EQ(w["edit_a"].string(), odd);
    edit->setText(edit->text() + "sub");  // the user types on
    EXPECT_EQ(w["edit_a"].string(), edit->text().toStdString());
    w["edit_a"].set_string("/data/caf\xC3\xA9/");  // UTF-8 as ever
    EXPECT_EQ(w["edit_a"].string(), "/data/caf\xC3\xA9/");
    EXPECT_EQ(edit->text(), QString::fromUtf8("/data/caf\xC3\xA9/"));
}

TEST_F(WindowTest, LookPropertiesOfEveryKind) {
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    w.show();
    const Rgb bg{1, 1, 0.8}, fg{0.5, 0.25, 0};
    for (const char* tag : {"figure1", "text_title", "popupmenu_a", "listfiles", "checkbox_a",
                            "radio_a", "toggle_a", "slider_a", "edit_a", "edit_multi",
                            "frame_a", "axes1", "pushbutton1"}) {
        SCOPED_TRACE(tag);
        Control c = w[tag];
        c.set_background_color(bg);
        EXPECT_EQ(c.background_color(), bg);
        c.set_foreground_color(fg);
        EXPECT_EQ(c.foreground_color(), fg);
        c.set_font_size(13);
        EXPECT_EQ(c.font_size(), 13);
        c.set_font_weight("bold");
        EXPECT_EQ(c.font_weight(), "bold");
        c.set_font_weight("normal");
        EXPECT_EQ(c.font_weight(), "normal");
        c.set_tooltip_string("Tip");
        EXPECT_EQ(c.tooltip_string(), "Tip");
        EXPECT_TRUE(c.visible());
        c.set_visible(false);
        EXPECT_FALSE(c.visible());
        c.set_visible(true);
        for (const char* state : {"off", "inactive", "on"}) {
            c.set_enable(state);
            EXPECT_EQ(c.enable(), state);
        }
    }
    // The colours reach the palette role the control paints with.
    EXPECT_EQ(w["pushbutton1"].widget()->palette().color(QPalette::Button), QColor(255, 255, 204));
    EXPECT_EQ(w["edit_a"].widget()->palette().color(QPalette::Base), QColor(255, 255, 204));
    EXPECT_EQ(w["text_title"].widget()->palette().color(QPalette::Window), QColor(255, 255, 204));
    EXPECT_TRUE(w["text_title"].widget()->autoFillBackground());
    EXPECT_EQ(w["text_title"].widget()->palette().color(QPalette::WindowText), QColor(128, 64, 0));  // 0.5 -> 127.5, half away from zero

    // "inactive": enabled to the eye, deaf to clicks and focus; "off": disabled.
    QWidget* edit = w["edit_a"].widget();
    w["edit_a"].set_enable("inactive");
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(edit->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    w["edit_a"].set_enable("off");
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(edit->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(edit->focusPolicy(), Qt::NoFocus);
    w["edit_a"].set_enable("on");
    EXPECT_TRUE(edit->isEnabled());
    // A word that is no state changes nothing.
    w["edit_a"].set_enable("maybe");
    EXPECT_EQ(w["edit_a"].enable(), "on");
    EXPECT_TRUE(log_.contains("Enable of edit_a cannot be \"maybe\""));
}

TEST_F(WindowTest, PositionsCountFromTheBottomLeftCorner) {
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    // The OK button sits at x 300, y 260 (from the top) of a 300-pixel-high dialog.
    EXPECT_EQ(w["pushbutton1"].position(), (Position{301, 11, 100, 30}));
    w["pushbutton1"].set_position({21, 41, 80, 25});
    EXPECT_EQ(w["pushbutton1"].widget()->geometry(), QRect(20, 300 - 40 - 25, 80, 25));
    EXPECT_EQ(w["pushbutton1"].position(), (Position{21, 41, 80, 25}));

    Position screen = screen_size();
    ASSERT_GT(screen[3], 0);
    w.set_position({101, 201, 420, 300});
    EXPECT_EQ(w.position(), (Position{101, 201, 420, 300}));
    EXPECT_EQ(w.widget()->geometry().top(), screen[3] - 200 - 300);
}

TEST_F(WindowTest, RootProperties) {
    EXPECT_EQ(screen_size()[0], 1);
    EXPECT_EQ(screen_size()[1], 1);
    EXPECT_GT(screen_size()[2], 0);
    Rgb defbg = default_control_background();
    QColor button = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(defbg, (Rgb{button.redF(), button.greenF(), button.blueF()}));
    // A new control's background is the neutral colour.
    Window w = open_window(kDialogLayout);
    EXPECT_EQ(w["pushbutton1"].background_color(), defbg);

    double before = default_text_font_size();
    EXPECT_EQ(before, 10);
    set_default_text_font_size(12);
    set_default_axes_font_size(8);
    EXPECT_EQ(default_text_font_size(), 12);
    EXPECT_EQ(default_axes_font_size(), 8);
    set_default_text_font_size(before);
    set_default_axes_font_size(10);
}

TEST_F(WindowTest, UserActionsRunTheCallbackOfTheirTag) {
    std::vector<std::string> ran;
    CallbackTable& table = callbacks(kDialogLayout);
    for (const char* tag : {"pushbutton_reset", "popupmenu_a", "checkbox_a", "toggle_a",
                            "edit_a", "edit_multi", "listfiles"})
        table.add(std::string(tag) + "_Callback", [&ran](Control c, const Event& e) {
            EXPECT_TRUE(e.key.empty());
            ran.push_back(c.tag() + "=" + c.string().substr(0, 6) + ":" +
                          std::to_string(static_cast<int>(c.value())));
        });
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    w.show();

    w["pushbutton_reset"].as<QPushButton>()->click();
    w["checkbox_a"].as<QAbstractButton>()->click();
    w["toggle_a"].as<QAbstractButton>()->click();
    auto* combo = w["popupmenu_a"].as<QComboBox>();
    combo->setCurrentIndex(1);  // what the popup does when the user picks the second entry
    emit combo->activated(1);

    // An edit box: Return ends the edit.
    auto* edit = w["edit_a"].as<QLineEdit>();
    edit->setText("/new");
    edit->setModified(true);
    press_key(edit, Qt::Key_Return);

    // A multi-line box: leaving it after a change; leaving it unchanged runs nothing.
    auto* multi = w["edit_multi"].as<QPlainTextEdit>();
    multi->setPlainText("typed");
    multi->document()->setModified(true);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(multi, &out);
    QCoreApplication::sendEvent(multi, &out);

    // A list box: each click, also on the entry already chosen; keys moving the choice.
    auto* list = w["listfiles"].as<QListWidget>();
    auto click_row = [list](int row) {
        QPoint at = list->visualItemRect(list->item(row)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        QCoreApplication::sendEvent(list->viewport(), &release);
    };
    click_row(1);
    click_row(1);
    list->setFocus();
    press_key(list, Qt::Key_Down);

    EXPECT_EQ(ran, (std::vector<std::string>{
                       "pushbutton_reset=Reset:0", "checkbox_a=Check :1", "toggle_a=Rotate:1",
                       "popupmenu_a=one\ntw:2", "edit_a=/new:0", "edit_multi=typed:0",
                       "listfiles=a.icc\n:2", "listfiles=a.icc\n:2", "listfiles=a.icc\n:3"}));

    // Changes made by the program run nothing.
    ran.clear();
    w["checkbox_a"].set_value(0);
    w["popupmenu_a"].set_value(3);
    w["listfiles"].set_value(1);
    w["edit_a"].set_string("x");
    w["slider_a"].set_value(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty());
}

struct Rec : WindowRecord {
    int count = 0;
    std::string note;
};

void count_Callback(Control, const Event&, Rec& h) {
    ++h.count;
    set_guidata(h.window, h);
}

// Changes the record but does not store it: the change is dropped.
void forget_Callback(Control, const Event&, Rec h) { h.count = 100; }

TEST_F(WindowTest, RecordsAreStoredOnTheWindowAndFetchedByCallbacks) {
    CallbackTable& table = callbacks(kDialogLayout);
    table.add("pushbutton1_Callback", count_Callback);
    table.add("pushbutton2_Callback", forget_Callback);
    table.add<Rec>("pushbutton_reset_Callback", [](Control c, const Event&, Rec& h) {
        EXPECT_EQ(h.window, c.window());
        h.note = h.ctl("edit_a").string();
        set_guidata(c, h);
    });
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    // Nothing stored yet: a new record that knows its window.
    Rec fresh = guidata<Rec>(w);
    EXPECT_EQ(fresh.count, 0);
    EXPECT_EQ(fresh.window, w);
    EXPECT_EQ(fresh["edit_a"].string(), "/data/icc");

    set_guidata(w, fresh);
    w["pushbutton1"].as<QPushButton>()->click();
    w["pushbutton1"].as<QPushButton>()->click();
    w["pushbutton2"].as<QPushButton>()->click();
    w["pushbutton_reset"].as<QPushButton>()->click();
    Rec now = guidata<Rec>(w["edit_a"]);
    EXPECT_EQ(now.count, 2);
    EXPECT_EQ(now.note, "/data/icc");

    // A record of another type is not handed out.
    EXPECT_EQ(guidata<std::string>(w), "");
    EXPECT_TRUE(log_.contains("not of the type asked for"));

    // Whoever holds the record's slot still reads it after the window went.
    auto slot = w.record_slot();
    w.destroy();
    EXPECT_FALSE(w);
    flush_deletes();
    EXPECT_EQ(std::any_cast<Rec>(*slot).count, 2);
}

TEST_F(WindowTest, CallbacksByNameAndTheRunningWindow) {
    Window main = open_window(kMainLayout);
    Window dlg = open_window(kDialogLayout);
    ASSERT_TRUE(main && dlg);
    std::vector<std::string> seen;
    callbacks(kDialogLayout).add("pushbutton1_Callback", [&](Control c, const Event&) {
        seen.push_back("inner " + callback_window().name() + " " + callback_object().tag() +
                       " " + c.tag());
    });
    callbacks(kMainLayout).add("pushbutton_exit_Callback", [&](Control, const Event&) {
        seen.push_back("outer " + callback_window().name());
        dispatch(kDialogLayout, "pushbutton1_Callback", dlg["pushbutton1"]);
        seen.push_back("outer again " + callback_window().name());
    });
    EXPECT_FALSE(callback_window());
    EXPECT_TRUE(dispatch(kMainLayout, "pushbutton_exit_Callback", main["pushbutton_exit"]));
    EXPECT_FALSE(callback_window());
    EXPECT_EQ(seen, (std::vector<std::string>{"outer ui_test_main",
                                              "inner ui_test_dialog pushbutton1 pushbutton1",
                                              "outer again ui_test_main"}));

    // A name nobody registered: a console line and nothing else.
    EXPECT_FALSE(dispatch(kDialogLayout, "pushbutton9_Callback"));
    EXPECT_TRUE(log_.contains("No callback pushbutton9_Callback in window ui_test_dialog"));
    EXPECT_TRUE(dialogs_.shown.empty());
    // A click on a control without a callback: the same.
    log_.clear();
    dlg["pushbutton2"].as<QPushButton>()->click();
    EXPECT_TRUE(log_.contains("No callback pushbutton2_Callback"));
}

TEST_F(WindowTest, SetUpFunctionsRunWhileTheLayoutLoads) {
    std::vector<std::string> order;
    CallbackTable& table = callbacks(kDialogLayout);
    table.add("edit_a_CreateFcn", [&](Control c, const Event&) {
        order.push_back(c.tag());
        c.set_background_color({1, 1, 1});
    });
    table.add<Rec>("slider_a_CreateFcn", [&](Control c, const Event&, Rec& h) {
        order.push_back(c.tag());
        EXPECT_EQ(h.count, 0);  // no record yet: a new one
        EXPECT_EQ(h.window, c.window());
        c.set_background_color({0.9, 0.9, 0.9});
    });
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    EXPECT_EQ(order, (std::vector<std::string>{"slider_a", "edit_a"}));  // layout order
    EXPECT_EQ(w["edit_a"].background_color(), (Rgb{1, 1, 1}));
    EXPECT_EQ(w["slider_a"].background_color(), (Rgb{0.9, 0.9, 0.9}));
}

TEST_F(WindowTest, AnExceptionInACallbackIsPrintedAndTheLoopGoesOn) {
    CallbackTable& table = callbacks(kDialogLayout);
    table.add("pushbutton_reset_Callback",
              [](Control, const Event&) { throw std::runtime_error("profile gone"); });
    table.add("pushbutton2_Callback", [](Control, const Event&) { throw 42; });
    int later = 0;
    table.add("pushbutton1_Callback", [&](Control c, const Event&) {
        ++later;
        uiresume(c.window());
    });
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    w.show();
    soon([w] {
        w["pushbutton_reset"].as<QPushButton>()->click();
        w["pushbutton2"].as<QPushButton>()->click();
        soon([w] { w["pushbutton1"].as<QPushButton>()->click(); });
    });
    uiwait(w);
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(log_.contains("Error in pushbutton_reset_Callback: profile gone"));
    EXPECT_TRUE(log_.contains("Error in pushbutton2_Callback: unknown exception"));
    EXPECT_FALSE(callback_window());  // the running-window stack unwound through the throws
}

TEST_F(WindowTest, WaitsNestAndEndInnermostFirst) {
    Window outer = open_window(kMainLayout);
    Window inner = open_window(kDialogLayout);
    ASSERT_TRUE(outer && inner);
    std::vector<std::string> events;
    soon([&] {
        EXPECT_TRUE(waiting(outer));
        events.push_back("outer waiting");
        soon([&] {
            // Resuming the outer window while the inner wait runs ends nothing yet.
            uiresume(outer);
            events.push_back("outer resumed");
            soon([&] {
                events.push_back("inner resumed");
                uiresume(inner);
            });
        });
        uiwait(inner);
        events.push_back("inner returned");
    });
    uiwait(outer);
    events.push_back("outer returned");
    EXPECT_EQ(events, (std::vector<std::string>{"outer waiting", "outer resumed",
                                                "inner resumed", "inner returned",
                                                "outer returned"}));
    EXPECT_FALSE(waiting(outer));
    EXPECT_FALSE(waiting(inner));

    // Deleting the window ends its wait as well.
    soon([&] { inner.destroy(); });
    uiwait(inner);
    EXPECT_FALSE(inner);
    uiwait(inner);  // an invalid window does not block
}

// The test watchdog gives each wait its own deadline: many short waits that together last
// longer pass, one wait that outlasts the deadline fails the test and is ended.
TEST_F(WindowTest, TheWatchdogTimesEachWaitNotTheWholeTest) {
    constexpr int kDeadline = 400;
    int expired = 0;
    Watchdog dog([&] {
        ++expired;
        destroy_all_windows();
    }, kDeadline);
    const int deadline = scaled_ms(kDeadline);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3 * deadline) {
        Window w = open_window(kDialogLayout);
        QTimer::singleShot(deadline / 4, [w] { uiresume(w); });
        uiwait(w);
        w.destroy();
    }
    EXPECT_EQ(expired, 0) << "short waits, " << clock.elapsed() << " ms in all";

    Window stuck = open_window(kDialogLayout);
    clock.restart();
    EXPECT_NONFATAL_FAILURE(uiwait(stuck), "a wait did not end within");
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(stuck) << "the watchdog ended the wait";
    EXPECT_GE(clock.elapsed(), deadline);
}

TEST_F(WindowTest, CloseRequestsAndKeysReachTheWindow) {
    Window w = open_window(kDialogLayout);
    ASSERT_TRUE(w);
    w.show();
    std::vector<std::string> keys;
    callbacks(kDialogLayout).add("figure1_KeyPressFcn", [&](Control c, const Event& e) {
        EXPECT_EQ(c.kind(), "figure");
        keys.push_back(e.key);
    });
    int closes = 0;
    callbacks(kDialogLayout).add("figure1_CloseRequestFcn", [&](Control, const Event&) { ++closes; });

    press_key(w.widget(), Qt::Key_Escape);
    press_key(w["edit_a"].widget(), Qt::Key_Return);  // an edit box passes Return on
    press_key(w["pushbutton1"].widget(), Qt::Key_Return);  // a button does not take it
    press_key(w.widget(), Qt::Key_A);
    EXPECT_EQ(keys, (std::vector<std::string>{"escape", "return", "return", "a"}));

    // The close box asks the window; the window decides to stay.
    QCoreApplication::postEvent(w.widget()->windowHandle(), new QCloseEvent);
    QCoreApplication::processEvents();
    w.close();
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(w);
    EXPECT_TRUE(w.widget()->isVisible());

    // Without a close request function, closing deletes the window.
    callbacks(kDialogLayout).remove("figure1_CloseRequestFcn");
    w.close();
    EXPECT_FALSE(w);
    EXPECT_FALSE(find_window(kDialogLayout));
}

TEST_F(WindowTest, AMissingOrMalformedLayoutOpensNoWindow) {
    TempDir dir;
    std::filesystem::create_directories(dir / "layouts");
    write_file(dir / "layouts" / "broken.ui", "<ui version=\"4.0\"><widget class=\"QDialog\"");
    write_file(dir / "layouts" / "empty.ui", "");
    write_file(dir / "layouts" / "other.ui", "<?xml version=\"1.0\"?><note>not a layout</note>");
    set_program_folder(dir.path().string());
    for (const char* name : {"missing", "broken", "empty", "other"}) {
        SCOPED_TRACE(name);
        dialogs_.shown.clear();
        log_.clear();
        std::string path = dir.path().string() + "/layouts/" + name + ".ui";
        EXPECT_EQ(layout_path(name), path);
        Window w = open_window(name);
        EXPECT_FALSE(w);
        EXPECT_TRUE(log_.contains("The layout file " + path + " cannot be loaded"));
        auto boxes = dialogs_.of_kind("wait");  // modal, waited for
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, MsgIcon::Error);
        EXPECT_TRUE(dialogs_.showed(path));
        EXPECT_TRUE(open_windows().empty());
    }
}

}  // namespace
}  // namespace cw::test
