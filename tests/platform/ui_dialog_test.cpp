// The dialog pattern: a modal dialog waited for by its caller, ended by a button, Escape,
// Return or the close box, each dialog answering by its own row of the rules table.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QWindow>
#include <stdexcept>

#include "platform/ui/dialog.h"
#include "tests/support/ui_support.h"

namespace cw::test {
namespace {

// The record one dialog works on: start() fills it, opening copies it into the controls, callbacks
// change it, and run_dialog hands it back to the caller. The tests read the dialog's answer from
// the inherited output member.
struct ProfRec : WindowRecord {
    std::string monprof;
    int mon_intent = 1;
};

// The popup's value counts from 1 while a combo box index counts from 0, so picking index 2 stores
// intent 3.
void pop_Callback(Control hObject, const Event&, ProfRec& handles) {
    handles.mon_intent = static_cast<int>(hObject.value());
    // Stores the record with the window, which is where the tests read it back with
    // guidata<ProfRec>(w).
    set_guidata(hObject, handles);
}

// Changes the record and both controls together, so that what is shown and what would be returned
// stay the same. None of the rules tables below lists its button under ending_buttons, so pressing
// it leaves the dialog open.
void reset_Callback(Control hObject, const Event&, ProfRec& handles) {
    handles.monprof = "*sRGB";
    handles.mon_intent = 1;
    handles["edit_a"].set_string(handles.monprof);
    handles["popupmenu_a"].set_value(1);
    set_guidata(hObject, handles);
}

// Callbacks are found by name, the control's name followed by "_Callback", in a table kept per
// layout. Tests that need another control to act add their own entry to the same table before they
// open the dialog.
void register_editing_callbacks() {
    CallbackTable& t = callbacks(kDialogLayout);
    t.add("popupmenu_a_Callback", pop_Callback);
    t.add("pushbutton_reset_Callback", reset_Callback);
}

// The opening function given to run_dialog. It copies from the record to the controls, the reverse
// of what pop_Callback does.
void opening(ProfRec& h) {
    h["edit_a"].set_string(h.monprof);
    h["popupmenu_a"].set_value(h.mon_intent);
}

// The user's ways of ending a dialog.
enum class End { Ok, Cancel, Escape, Return, CloseBox, None };

// Clicks and keys go to a control inside the dialog, and a click has run its handlers by the time
// this returns. The close event is only posted: it is delivered once control is back in the event
// loop, and the queue owns and deletes it, which is why it is made with new.
void end_by(Window w, End how) {
    switch (how) {
        case End::Ok: w["pushbutton1"].as<QPushButton>()->click(); break;
        case End::Cancel: w["pushbutton2"].as<QPushButton>()->click(); break;
        case End::Escape: press_key(w["edit_a"].widget(), Qt::Key_Escape); break;
        case End::Return: press_key(w["popupmenu_a"].widget(), Qt::Key_Return); break;
        case End::CloseBox:
            // What the window system sends when its close box is clicked.
            QCoreApplication::postEvent(w.widget()->windowHandle(), new QCloseEvent);
            break;
        case End::None: break;
    }
}

// The user picks intent 3 and then ends the dialog.
void edit_then_end(End how) {
    // Must be called before run_dialog, which does not return until the dialog has ended: the
    // queued function runs while the dialog is waiting. It captures the way of ending by value
    // because this function has returned by then.
    soon([how] {
        Window w = find_window(kDialogLayout);
        ASSERT_TRUE(w);
        EXPECT_TRUE(waiting(w));
        auto* combo = w["popupmenu_a"].as<QComboBox>();
        // Setting the index from code does not make a combo box emit activated, which Qt keeps for
        // choices made by the user. The signal is therefore emitted by hand, or the new choice
        // would not reach the record.
        combo->setCurrentIndex(2);
        emit combo->activated(2);
        end_by(w, how);
    });
}

// No close_answer is given, so the close box returns the initial "OK", as Return does. Only Escape
// has an answer of its own.
const DialogRules kMonitorRules{.initial_answer = "OK",
                                .escape_answer = "No",
                                .ending_buttons = {"pushbutton1", "pushbutton2"}};
// With close_restores the close box returns the values the dialog was opened with, while Escape
// and the buttons return the edited ones. Return has no answer of its own and so gives the initial
// "Cancel".
const DialogRules kSaveScreenRules{.initial_answer = "Cancel",
                                   .modal = false,
                                   .escape_answer = "Cancel",
                                   .close_answer = "Cancel",
                                   .close_restores = true,
                                   .ending_buttons = {"pushbutton1", "pushbutton2"}};
// The initial answer is empty, so a "Cancel" after the close box can only have come from
// close_answer.
const DialogRules kChooserRules{.initial_answer = "",
                                .keys = false,
                                .close_answer = "Cancel",
                                .ending_buttons = {"pushbutton1", "pushbutton2"}};

class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        register_editing_callbacks();
    }
    // Intent 2 differs from the record's default and the reset value, both 1, and from the 3 the
    // user picks, so the number that comes back tells which step set it last.
    ProfRec start() {
        ProfRec r;
        r.monprof = "/icc/old.icc";
        r.mon_intent = 2;
        return r;
    }
};

TEST_F(DialogTest, AnswersAndValuesByTheWayTheDialogEnds) {
    struct Case {
        const char* what;
        const DialogRules* rules;
        End how;
        std::string answer;
        int intent;  // the edited value that comes back
    };
    const Case cases[] = {
        // Every ending step meets the initial answer unless it sets its own.
        {"OK button", &kMonitorRules, End::Ok, "OK", 3},
        {"other button", &kMonitorRules, End::Cancel, "Cancel", 3},
        {"Escape", &kMonitorRules, End::Escape, "No", 3},
        {"Return", &kMonitorRules, End::Return, "OK", 3},
        {"close box keeps the answer", &kMonitorRules, End::CloseBox, "OK", 3},
        {"save-screen Return", &kSaveScreenRules, End::Return, "Cancel", 3},
        {"save-screen Escape", &kSaveScreenRules, End::Escape, "Cancel", 3},
        {"save-screen close box drops the edits", &kSaveScreenRules, End::CloseBox, "Cancel", 2},
        {"save-screen button", &kSaveScreenRules, End::Ok, "OK", 3},
        {"chooser close box", &kChooserRules, End::CloseBox, "Cancel", 3},
        {"chooser button", &kChooserRules, End::Cancel, "Cancel", 3},
    };
    // For example, the save-screen close box starts with intent 2, the edit stores 3, and the
    // restoring close brings back 2 with the answer "Cancel". The monitor close box goes through
    // the same edit but returns 3 with "OK".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit_then_end(c.how);
        ProfRec out = run_dialog(kDialogLayout, *c.rules, start(), opening);
        EXPECT_EQ(out.output, c.answer);
        EXPECT_EQ(out.mon_intent, c.intent);
        EXPECT_EQ(out.monprof, "/icc/old.icc");
        // The output step deleted the window.
        EXPECT_FALSE(find_window(kDialogLayout));
        EXPECT_FALSE(out.window);
        flush_deletes();
    }
}

TEST_F(DialogTest, AnOutputFunctionReturnsTheAnswerAndTheValues) {
    edit_then_end(End::Ok);
    // With an output function as the last argument, run_dialog returns what that function makes of
    // the final record, here a pair, instead of the record itself.
    auto [answer, intent] =
        run_dialog(kDialogLayout, kMonitorRules, start(), opening,
                   [](const ProfRec& h) { return std::pair{h.output, h.mon_intent}; });
    EXPECT_EQ(answer, "OK");
    EXPECT_EQ(intent, 3);
}

TEST_F(DialogTest, KeysOnlyWhereTheDialogHandlesThem) {
    // The chooser takes no keys: Escape and Return leave it open until a button ends it.
    soon([] {
        Window w = find_window(kDialogLayout);
        end_by(w, End::Escape);
        end_by(w, End::Return);
        EXPECT_TRUE(waiting(w));
        EXPECT_TRUE(w.widget()->isVisible());
        // The ending click is queued for a later turn, so the checks above see a dialog that has
        // outlived both keys. Without it run_dialog would go on waiting.
        soon([w] { end_by(w, End::Ok); });
    });
    ProfRec out = run_dialog(kDialogLayout, kChooserRules, start(), opening);
    EXPECT_EQ(out.output, "OK");
}

TEST_F(DialogTest, ModalOrNormalWindowAndTheOpeningState) {
    // One modal and one non-modal table, so both sides of each conditional expectation below are
    // run.
    for (const DialogRules* rules : {&kMonitorRules, &kSaveScreenRules}) {
        soon([rules] {
            Window w = find_window(kDialogLayout);
            ASSERT_TRUE(w);
            EXPECT_TRUE(w.widget()->isVisible());
            EXPECT_EQ(w.window_style(), rules->modal ? "modal" : "normal");
            EXPECT_EQ(w.widget()->windowModality(),
                      rules->modal ? Qt::ApplicationModal : Qt::NonModal);
            // The opening function filled the controls from the record.
            EXPECT_EQ(w["edit_a"].string(), "/icc/old.icc");
            EXPECT_EQ(w["popupmenu_a"].value(), 2);
            // The initial answer is already in the stored record before the user does anything,
            // which is how an ending that sets no answer comes to return it.
            ProfRec stored = guidata<ProfRec>(w);
            EXPECT_EQ(stored.output, rules->initial_answer);
            end_by(w, End::Cancel);
        });
        run_dialog(kDialogLayout, *rules, start(), opening);
        flush_deletes();
    }
}

TEST_F(DialogTest, AResetEndsNothingAndACallbackMayEndTheDialogItself) {
    // This callback changes the record without calling set_guidata; the new path must still reach
    // the caller through end_dialog.
    callbacks(kDialogLayout).add("checkbox_a_Callback", [](Control, const Event&, ProfRec& h) {
        h.monprof = "/icc/browsed.icc";
        end_dialog(h, "Continue");
    });
    soon([] {
        Window w = find_window(kDialogLayout);
        w["pushbutton_reset"].as<QPushButton>()->click();
        EXPECT_TRUE(waiting(w));
        EXPECT_EQ(w["edit_a"].string(), "*sRGB");
        EXPECT_EQ(guidata<ProfRec>(w).monprof, "*sRGB");
        // The reset has left "*sRGB" and intent 1. This click replaces only the path and ends the
        // dialog, so the caller gets the browsed path, intent 1, and "Continue" in place of the
        // initial "OK".
        w["checkbox_a"].as<QAbstractButton>()->click();
    });
    ProfRec out = run_dialog(kDialogLayout, kMonitorRules, start(), opening);
    EXPECT_EQ(out.output, "Continue");
    EXPECT_EQ(out.monprof, "/icc/browsed.icc");
    EXPECT_EQ(out.mon_intent, 1);
}

// A main-window style callback: takes the record by value and returns the changed one.
ProfRec browse_Callback(Control hObject, const Event&, ProfRec handles) {
    // Only the callback's own copy changes here, so the new path reaches the window through the
    // stored or the returned record, not through the argument.
    handles.monprof = "/icc/by-value.icc";
    set_guidata(hObject, handles);
    return handles;
}

TEST_F(DialogTest, APlainFunctionTakingAndReturningItsRecordRuns) {
    callbacks(kDialogLayout).add("checkbox_a_Callback", browse_Callback);
    soon([] {
        Window w = find_window(kDialogLayout);
        w["checkbox_a"].as<QAbstractButton>()->click();
        EXPECT_EQ(guidata<ProfRec>(w).monprof, "/icc/by-value.icc");
        soon([w] { end_by(w, End::Ok); });
    });
    ProfRec out = run_dialog(kDialogLayout, kMonitorRules, start(), opening);
    EXPECT_EQ(out.monprof, "/icc/by-value.icc");
}

TEST_F(DialogTest, ACallbackThatThrowsLeavesTheDialogRunning) {
    // The exception has to be stopped before it reaches Qt's event loop, which does not support
    // exceptions passing through it. The log line joins the callback's name and the exception's
    // text.
    callbacks(kDialogLayout).add("checkbox_a_Callback", [](Control, const Event&, ProfRec&) {
        throw std::runtime_error("no header");
    });
    soon([] {
        Window w = find_window(kDialogLayout);
        w["checkbox_a"].as<QAbstractButton>()->click();
        EXPECT_TRUE(waiting(w));
        soon([w] { end_by(w, End::Ok); });
    });
    ProfRec out = run_dialog(kDialogLayout, kMonitorRules, start(), opening);
    EXPECT_EQ(out.output, "OK");
    EXPECT_TRUE(log_.contains("Error in checkbox_a_Callback: no header"));
}

TEST_F(DialogTest, ADialogThatCannotOpenAnswersCancelAndKeepsTheValues) {
    ProfRec out = run_dialog("no_such_dialog", kMonitorRules, start(), opening);
    // The rules' initial answer is "OK", yet a dialog that failed to open must not return it: a
    // caller that acts on "OK" would take the failure for the user's consent.
    EXPECT_EQ(out.output, kDialogFailedAnswer);
    EXPECT_EQ(out.mon_intent, 2);
    EXPECT_EQ(dialogs_.of_kind("wait").size(), 1u);

    // An opening function that throws: the window goes, the answer is "Cancel".
    out = run_dialog(kDialogLayout, kMonitorRules, start(),
                     [](ProfRec&) { throw std::runtime_error("bad argument"); });
    EXPECT_EQ(out.output, kDialogFailedAnswer);
    EXPECT_TRUE(log_.contains("Error in ui_test_dialog_OpeningFcn: bad argument"));
    EXPECT_FALSE(find_window(kDialogLayout));
}

TEST_F(DialogTest, ADialogOpenedFromTheMainWindowsCallback) {
    struct MainRec : WindowRecord {
        std::string monprof = "*sRGB";
        int dialogs_seen = 0;
    };
    // No ending buttons are listed, so this test ends the main window by its close box.
    const DialogRules main_rules{.initial_answer = "", .modal = false, .keys = false};
    // The menu item opens the dialog and, on "OK", stores its value in the main record.
    callbacks(kMainLayout).add<MainRec>("Monitor_profile_Callback", [](Control c, const Event&,
                                                                       MainRec& h) {
        ProfRec in;
        in.monprof = h.monprof;
        // Queued from inside the main window's callback, so it runs in the wait of the inner
        // dialog opened next.
        edit_then_end(End::Ok);
        ProfRec out = run_dialog(kDialogLayout, kMonitorRules, in, [](ProfRec& d) {
            EXPECT_EQ(callback_window().name(), kMainLayout);  // the caller, for placement
            opening(d);
            // Set after opening has filled the controls, so the new path is in the record only. It
            // must come back through the inner dialog and then be copied into the main record.
            d.monprof = "/icc/new.icc";
        });
        // The inner dialog ran callbacks for its own window, so the calling window has to be put
        // back once it ends.
        EXPECT_EQ(callback_window().name(), kMainLayout);
        if (out.output == "OK") h.monprof = out.monprof;
        ++h.dialogs_seen;
        set_guidata(c, h);
    });
    soon([] {
        Window main = find_window(kMainLayout);
        ASSERT_TRUE(main);
        // The trigger returns only after the callback has opened the inner dialog, waited for it
        // and stored its result, so the next check is made with that dialog already ended.
        main["Monitor_profile"].as<QAction>()->trigger();
        EXPECT_TRUE(waiting(main));  // the dialog's end did not end the main window's wait
        flush_deletes();
        end_by(main, End::CloseBox);
    });
    MainRec out = run_dialog(kMainLayout, main_rules, MainRec{}, [](MainRec&) {});
    EXPECT_EQ(out.monprof, "/icc/new.icc");
    EXPECT_EQ(out.dialogs_seen, 1);
    EXPECT_TRUE(open_windows().empty());
}

TEST_F(DialogTest, TheMainWindowEndsByItsExitButtonCloseItemOrCloseBox) {
    struct MainRec : WindowRecord {};
    // An ending entry may name a menu item as well as a button: "Close" is an action,
    // "pushbutton_exit" a push button.
    const DialogRules main_rules{.initial_answer = "",
                                 .modal = false,
                                 .keys = false,
                                 .ending_buttons = {"pushbutton_exit", "Close"}};
    for (const char* how : {"pushbutton_exit", "Close", "close box"}) {
        SCOPED_TRACE(how);
        soon([how] {
            Window w = find_window(kMainLayout);
            ASSERT_TRUE(w);
            EXPECT_EQ(w.window_style(), "normal");
            // Converted to std::string because comparing two const char pointers would compare
            // addresses, not text.
            if (std::string(how) == "Close") w["Close"].as<QAction>()->trigger();
            else if (std::string(how) == "close box") end_by(w, End::CloseBox);
            else w["pushbutton_exit"].as<QPushButton>()->click();
        });
        MainRec out = run_dialog(kMainLayout, main_rules, MainRec{}, [](MainRec&) {});
        // The answer is not the control's name: "pushbutton_exit" gives "Exit". The close box has
        // no answer in these rules, so the empty initial one remains.
        EXPECT_EQ(out.output, std::string(how) == "Close"             ? "Close"
                              : std::string(how) == "pushbutton_exit" ? "Exit"
                                                                      : "");
        EXPECT_FALSE(find_window(kMainLayout));
        flush_deletes();
    }
}

}  // namespace
}  // namespace cw::test
