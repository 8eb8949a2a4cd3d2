// The 3-D display options dialog: it opens in the state of its eight values, each control
// edits its value and read-out, the defaults button, the help page, and the answers and
// values of each way the dialog ends.
#include <gtest/gtest.h>

#include <QSlider>
#include <cmath>
#include <functional>

#include "platform/shell/desktop.h"
#include "plot/axis3d_dialog.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

// The values the dialog is opened with (the answer unused).
using Inputs = Axis3dResult;

// Fields follow the call's argument order after the answer: axis3d 4, bk3d 0.3, lightpos "left",
// wire 1, pltres 3, OpenGL 1, transface 0.8, vol 1. These are also the values the defaults button
// must produce, so a change to the button's values has to be made here too.
const Inputs kDefaults{"", 4, 0.3, "left", 1, 3, 1, 0.8, 1};
// Differs from kDefaults in every field but the answer, pltres included, so a value that the
// defaults button fails to reset shows up in the comparison.
const Inputs kOthers{"", 2, 0.9, "right", 7, 6, 0, 0.1, 0};

// The user drags the knob to `v` and lets it go.
void drag_slider(Control c, double v) {
    // A failed ASSERT in a helper leaves only the helper, so the calling test goes on with the
    // slider unmoved.
    auto* s = c.as<QSlider>();
    ASSERT_NE(s, nullptr);
    // QSlider counts in integers, so the value becomes a fraction of the control's range and then
    // the nearest position, taking the slider's own minimum as 0. On a range of 0 to 1, 0.357
    // gives t = 0.357 and position 0.357 * maximum, rounded.
    const double t = (v - c.min()) / (c.max() - c.min());
    // Pressing first makes the move count as a drag: Qt reports it as sliderMoved, and the release
    // that follows as sliderReleased. A plain setValue would skip both signals.
    s->setSliderDown(true);
    s->setSliderPosition(static_cast<int>(std::lround(t * s->maximum())));
    s->setSliderDown(false);
}

// The user clicks the arrows or the trough of the slider.
void step_slider(Control c, QAbstractSlider::SliderAction action) {
    // Qt moves the slider by its own single or page step here, so the tests also pin those step
    // sizes: a page takes 0.3 to 0.4, a single step takes 0.8 to 0.79.
    c.as<QSlider>()->triggerAction(action);
}

class Axis3dDialog : public ProgramWindowTest {
protected:
    // Opens the dialog on `in` while `drive` acts on it.
    Axis3dResult run(const Inputs& in, std::function<void(Window)> drive) {
        // The result is available only once the dialog has ended, so every drive finishes by
        // closing it, with a button or another ending.
        return drive_dialog(kAxis3dWindow, std::move(drive), [&] {
            return chromaweave_axis3d(in.axis3d, in.bk3d, in.lightpos, in.wire, in.pltres, in.OpenGL, in.transface,
                                      in.vol);
        });
    }
};

// What the controls show for a record's values.
void expect_shows(Window w, const Inputs& v, const std::string& bk_text, const std::string& face_text) {
    // Three spellings count as left; anything else is expected on the right light. Exactly one of
    // the two radio buttons is on in either case.
    const bool left = v.lightpos == "left" || v.lightpos == "LEFT" || v.lightpos == "Left";
    EXPECT_EQ(w["radio_lightleft"].value(), left ? 1 : 0);
    EXPECT_EQ(w["radio_lightrt"].value(), left ? 0 : 1);
    EXPECT_EQ(w["popupmenu_3d"].value(), v.axis3d);
    EXPECT_EQ(w["popupmenu_wire"].value(), v.wire);
    EXPECT_EQ(w["checkbox_openGL"].value(), v.OpenGL);
    EXPECT_EQ(w["checkbox_vol"].value(), v.vol);
    // The sliders must hold the unrounded value, 0.357 for example, while the text beside them
    // shows 0.36.
    EXPECT_DOUBLE_EQ(w["slider_bk"].value(), v.bk3d);
    EXPECT_DOUBLE_EQ(w["slider_transface"].value(), v.transface);
    EXPECT_EQ(w["text_bk"].string(), bk_text);
    EXPECT_EQ(w["text_transface"].strings(),
              (std::vector<std::string>{"Wire frame", face_text}));
}

TEST_F(Axis3dDialog, OpensInTheStateOfItsValuesAndReturnsThemUntouched) {
    struct Case {
        Inputs in;
        const char* bk_text;
        const char* face_text;
    };
    // 0.125 is exact in binary, so 12.5 hundredths is a true half and must go up to 0.13. Trailing
    // zeros are dropped: 1 reads "1", not "1.00".
    const Case cases[] = {
        {kDefaults, "Background 0.3", "transparency color 0.8"},
        // Read-outs in hundredths rounded half away from zero; a light side that differs from
        // "left" in letter case only is the left one and comes back as it was given.
        {{"", 2, 0.125, "LEFT", 8, 6, 0, 1, 0}, "Background 0.13", "transparency color 1"},
        {{"", 5, 0.357, "right", 3, 1, 1, 0, 1}, "Background 0.36", "transparency color 0"},
        // Any other side opens with the right light.
        {{"", 1, 1, "up", 4, 5, 0, 0.05, 1}, "Background 1", "transparency color 0.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.lightpos + " " + c.bk_text);
        Axis3dResult r = run(c.in, [&c](Window w) {
            Inputs shown = c.in;
            if (shown.lightpos == "up") shown.lightpos = "right";
            expect_shows(w, shown, c.bk_text, c.face_text);
            click(w["pushbutton1"]);
        });
        // Built from the input and not from what was shown, so "up" must come back as "up"
        // although the right light was on, and 0.125 must come back unrounded. pltres has no
        // control and must pass through as well.
        Inputs expected = c.in;
        expected.answer = "OK";
        EXPECT_EQ(r, expected);
    }
}

TEST_F(Axis3dDialog, LayoutColoursAndTextSizes) {
    run(kDefaults, [](Window w) {
        EXPECT_EQ(w.window_style(), "modal");
        EXPECT_EQ(w["pushbutton1"].string(), "OK");
        EXPECT_EQ(w["popupmenu_3d"].strings().size(), 5u);
        EXPECT_EQ(w["popupmenu_wire"].strings().size(), 8u);
        for (const char* tag : {"slider_bk", "slider_transface"}) {
            // drag_slider scales by these limits, and the values it is given in the tests assume
            // the range 0 to 1.
            EXPECT_EQ(w[tag].min(), 0) << tag;
            EXPECT_EQ(w[tag].max(), 1) << tag;
            EXPECT_EQ(w[tag].background_color(), (Rgb{0.9, 0.9, 0.9})) << tag;
        }
        for (const char* tag : {"popupmenu_3d", "popupmenu_wire"})
            EXPECT_EQ(w[tag].background_color(), (Rgb{1, 1, 1})) << tag;
        for (const char* tag : {"pushbutton1", "pushbutton2", "pushbutton_reset"})
            EXPECT_EQ(w[tag].font_size(), 10) << tag;
        for (const char* tag : {"text_3d", "text_wire", "text_bk", "text_transface", "popupmenu_3d",
                                "popupmenu_wire", "radio_lightleft", "radio_lightrt",
                                "checkbox_openGL", "checkbox_vol"})
            EXPECT_EQ(w[tag].font_size(), 9) << tag;
        for (const char* tag : {"text_3dhelp", "text_openGL", "pushbutton_MW"})
            EXPECT_EQ(w[tag].font_size(), 8) << tag;
        click(w["pushbutton2"]);
    });
}

TEST_F(Axis3dDialog, TextsFitAtEveryFontSize) {
    // The widest read-outs the sliders can give.
    const Inputs widest{"", 4, 0.35, "left", 1, 3, 1, 0.85, 1};
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        // Set before the dialog opens, so that each pass builds a new dialog at the size under
        // test.
        set_default_text_font_size(dfz);
        run(widest, [](Window w) {
            std::string list;
            // All problems are gathered into one message, so a single failure lists every text
            // that does not fit.
            for (const std::string& p : text_problems(w)) list += "\n  " + p;
            EXPECT_TRUE(list.empty()) << list;
            click(w["pushbutton2"]);
        });
    }
}

TEST_F(Axis3dDialog, EachControlEditsItsValueAndReadOut) {
    // The two texts default to the read-outs of kDefaults, so a case names them only when its
    // control changes one. Initialisation goes by position: a case that changes the face text must
    // spell out the background text too.
    struct Case {
        const char* what;
        std::function<void(Window)> act;
        std::function<void(Inputs&)> change;  // from kDefaults
        std::string bk_text = "Background 0.3";
        std::string face_text = "transparency color 0.8";
    };
    const Case cases[] = {
        {"axis mode", [](Window w) { choose_entry(w["popupmenu_3d"], 3); },
         [](Inputs& v) { v.axis3d = 3; }},
        {"wireframe rule", [](Window w) { choose_entry(w["popupmenu_wire"], 8); },
         [](Inputs& v) { v.wire = 8; }},
        {"background dragged", [](Window w) { drag_slider(w["slider_bk"], 0.357); },
         [](Inputs& v) { v.bk3d = 0.357; }, "Background 0.36"},
        {"background paged up",
         [](Window w) { step_slider(w["slider_bk"], QAbstractSlider::SliderPageStepAdd); },
         [](Inputs& v) { v.bk3d = 0.4; }, "Background 0.4"},
        {"face grey stepped down",
         [](Window w) { step_slider(w["slider_transface"], QAbstractSlider::SliderSingleStepSub); },
         [](Inputs& v) { v.transface = 0.79; }, "Background 0.3", "transparency color 0.79"},
        {"face grey dragged to the end", [](Window w) { drag_slider(w["slider_transface"], 1); },
         [](Inputs& v) { v.transface = 1; }, "Background 0.3", "transparency color 1"},
        {"right light", [](Window w) { click(w["radio_lightrt"]); },
         [](Inputs& v) { v.lightpos = "right"; }},
        // Clicking the light that is on turns it off and the other one on.
        {"left light clicked while on", [](Window w) { click(w["radio_lightleft"]); },
         [](Inputs& v) { v.lightpos = "right"; }},
        {"right light clicked twice",
         [](Window w) {
             // The first click turns the right light on; the second hits a light that is already
             // on and so switches back to the left one, which leaves the record as it was.
             click(w["radio_lightrt"]);
             click(w["radio_lightrt"]);
         },
         [](Inputs&) {}},
        {"renderer", [](Window w) { click(w["checkbox_openGL"]); }, [](Inputs& v) { v.OpenGL = 0; }},
        {"volumes", [](Window w) { click(w["checkbox_vol"]); }, [](Inputs& v) { v.vol = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Inputs expected = kDefaults;
        c.change(expected);
        Axis3dResult r = run(kDefaults, [&](Window w) {
            c.act(w);
            // An edit must not end the dialog; only the OK click below does.
            EXPECT_TRUE(waiting(w));
            expect_shows(w, expected, c.bk_text, c.face_text);
            click(w["pushbutton1"]);
        });
        expected.answer = "OK";
        EXPECT_EQ(r.answer, "OK");
        EXPECT_EQ(r.axis3d, expected.axis3d);
        EXPECT_EQ(r.wire, expected.wire);
        // Slider values are worked out from integer positions, so the last bits may differ from
        // the literal. This is why the fields are compared one by one here and not as a whole
        // record.
        EXPECT_NEAR(r.bk3d, expected.bk3d, 1e-12);
        EXPECT_NEAR(r.transface, expected.transface, 1e-12);
        EXPECT_EQ(r.lightpos, expected.lightpos);
        EXPECT_EQ(r.OpenGL, expected.OpenGL);
        EXPECT_EQ(r.vol, expected.vol);
        EXPECT_EQ(r.pltres, 3);
    }
}

TEST_F(Axis3dDialog, AnswersAndValuesByTheWayTheDialogEnds) {
    for (const EndingCase& c : kOkDialogEndings) {
        // Each ending is tried from a list and from a slider, as the focused control must change
        // neither the answer nor the edited values.
        for (const char* focus : {"popupmenu_3d", "slider_bk"}) {
            SCOPED_TRACE(std::string(c.what) + " from " + focus);
            Axis3dResult r = run(kDefaults, [&c, focus](Window w) {
                // Every value set here differs from kDefaults, so an ending that drops an edit is
                // caught.
                choose_entry(w["popupmenu_3d"], 1);
                choose_entry(w["popupmenu_wire"], 5);
                drag_slider(w["slider_bk"], 0.62);
                drag_slider(w["slider_transface"], 0.25);
                click(w["radio_lightrt"]);
                click(w["checkbox_openGL"]);
                click(w["checkbox_vol"]);
                // Focus is set last because the edits before it may move it.
                w[focus].widget()->setFocus();
                end_dialog_by(w, c.how, c.button, focus);
            });
            // The edited values come back whatever the answer; the caller keeps them on "OK" only.
            EXPECT_EQ(r.answer, c.answer);
            EXPECT_EQ(r.axis3d, 1);
            EXPECT_EQ(r.wire, 5);
            EXPECT_NEAR(r.bk3d, 0.62, 1e-12);
            EXPECT_NEAR(r.transface, 0.25, 1e-12);
            EXPECT_EQ(r.lightpos, "right");
            EXPECT_EQ(r.OpenGL, 0);
            EXPECT_EQ(r.vol, 0);
            EXPECT_EQ(r.pltres, 3);
        }
    }
}

TEST_F(Axis3dDialog, DefaultsAreShownAndReachTheCallerOnlyThroughTheAnswer) {
    for (const char* ending : {"pushbutton1", "pushbutton2"}) {
        SCOPED_TRACE(ending);
        // Opened on kOthers so that all the fields have to change. Both endings return the
        // defaults, and Cancel does not bring back 0.9 or "right"; the answer alone tells the
        // caller whether to keep them.
        Axis3dResult r = run(kOthers, [ending](Window w) {
            click(w["pushbutton_reset"]);
            EXPECT_TRUE(waiting(w));
            expect_shows(w, kDefaults, "Background 0.3", "transparency color 0.8");
            click(w[ending]);
        });
        Inputs expected = kDefaults;  // with pltres 3, which no control shows
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        expected.answer = std::string(ending) == "pushbutton1" ? "OK" : "Cancel";
        EXPECT_EQ(r, expected);
    }
}

TEST_F(Axis3dDialog, TheEntryRunsACallbackByName) {
    Axis3dResult r = run(kOthers, [](Window w) {
        // This form of the entry takes a callback's name and the control it acts for, and reports
        // whether such a callback exists. The known name has the same effect as clicking the
        // button.
        EXPECT_TRUE(chromaweave_axis3d("pushbutton_reset_Callback", w["pushbutton_reset"]));
        EXPECT_EQ(w["text_bk"].string(), "Background 0.3");
        // An unknown name is refused with false and leaves the dialog open and its values as they
        // were.
        EXPECT_FALSE(chromaweave_axis3d("pushbutton9_Callback", w["pushbutton1"]));
        EXPECT_TRUE(waiting(w));
        click(w["pushbutton1"]);
    });
    Inputs expected = kDefaults;
    expected.answer = "OK";
    EXPECT_EQ(r, expected);
}

TEST_F(Axis3dDialog, HelpOpensTheLocalPageInTheBrowser) {
    std::vector<std::string> opened;
    // The replacement opener only records the path, so no browser starts during the test.
    DesktopOpener previous = set_desktop_opener([&](const std::string& p) {
        opened.push_back(p);
        return true;
    });
    Axis3dResult r = run(kDefaults, [](Window w) {
        click(w["pushbutton_MW"]);
        EXPECT_TRUE(waiting(w));
        click(w["pushbutton2"]);
    });
    // Put back before the ASSERT below, which could leave the test early: the replacement refers
    // to the local list and must not outlive it.
    set_desktop_opener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::string(CW_SOURCE_DIR) + "/docs/display_3d.html");
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[0]));
    EXPECT_EQ(r.answer, "Cancel");
}

TEST_F(Axis3dDialog, AMissingLayoutAnswersCancelWithTheValuesUnchanged) {
    TempDir empty;
    set_program_folder(empty.path().string() + "/");
    // Called directly and not through run, because without its layout file no dialog appears for a
    // drive to act on.
    Axis3dResult r = chromaweave_axis3d(kOthers.axis3d, kOthers.bk3d, kOthers.lightpos, kOthers.wire,
                                        kOthers.pltres, kOthers.OpenGL, kOthers.transface,
                                        kOthers.vol);
    // The input comes back whole, pltres 6 included: this path must not fall back to the defaults.
    Inputs expected = kOthers;
    expected.answer = "Cancel";
    EXPECT_EQ(r, expected);
    const auto boxes = dialogs_.of_kind("wait");
    ASSERT_EQ(boxes.size(), 1u);
    // The second line of the message box is the full path of the layout that was looked for, under
    // the program folder set above.
    EXPECT_EQ(boxes[0].lines.at(1), empty.path().string() + "/layouts/chromaweave_axis3d.ui");
}

}  // namespace
}  // namespace cw::test
