// The whole program in one process on a real X server: the start-up from a settings file with
// real profiles, the real flows and plot engine, the window's controls pressed as a user does,
// and captures of what the screen shows: build/artifacts/type01_*.png and
// main_window_font_*.png for a person to look at, and the README's screenshot.
#include <QAbstractSlider>
#include <QElapsedTimer>
#include <QMenuBar>

#include <cmath>
#include <map>

#include "platform/graphics/model/axes_layout.h"
#include "tests/main_window/real_main_window.h"
#include "tests/support/drawn_texts.h"
#include "tests/support/screen_support.h"

namespace cw::test {
namespace {

// The sRGB solid inside the AdobeRGB wireframe, from the side and from above; the lighting
// switch, a zoom with the mouse and the view reset, as a user works the view.
TEST_F(RealMainWindow, TheAdobeRgbToSrgbViewAsAUserWorksIt) {
    run(boxes(kAdobe, "*sRGB"), [this](Window w) {
        const QImage before = shot(w);
        click(w["pushbutton_view_L"]);
        const QImage side = shot(w);
        save(side, "type01_adobe_to_srgb.png");
        const QRect plot = place(w, "axes1");
        EXPECT_NE(side.copy(plot), before.copy(plot)) << "the view is drawn";
        EXPECT_NE(w["text_vol"].string(), "") << "with its volumes";

        // The Light check box switches the solid's lighting, silently.
        log_.clear();
        click(w["check_light"]);
        click(w["check_light"]);
        EXPECT_FALSE(log_.contains("FaceLighting")) << log_.lines().front();

        // From above: the floor contours under the opaque solid stay hidden.
        click(w["pushbutton_topv"]);
        save(shot(w), "type01_adobe_to_srgb_top.png");
        click(w["pushbutton_topv"]);

        // Zoomed in with the mouse: the plot stays in its place; the logo, the preview and
        // the window around them stay as they were.
        const QImage drawn = shot(w);
        click(w["check_zoom"]);
        for (int i = 0; i < 3; ++i) mouse_click(w["axes1"].widget());
        const QImage zoomed = shot(w);
        save(zoomed, "type01_adobe_to_srgb_zoomed.png");
        EXPECT_NE(zoomed.copy(plot), drawn.copy(plot)) << "the zoom changed the plot";
        for (const char* tag : {"axes_logo", "axes2"})
            EXPECT_EQ(zoomed.copy(place(w, tag)), drawn.copy(place(w, tag))) << tag;
        // the window's own background left of the plot, below it and above the preview
        // buttons
        for (const QRect& r : {QRect(340, 30, 30, 500), QRect(420, 600, 500, 12), QRect(1000, 250, 8, 300)})
            EXPECT_EQ(zoomed.copy(r), drawn.copy(r)) << r.x() << ", " << r.y();

        // Reset view turns the plot back; the preview beside it stays.
        click(w["pushbutton_resv"]);
        const QImage reset = shot(w);
        EXPECT_EQ(reset.copy(place(w, "axes2")), drawn.copy(place(w, "axes2")));
        EXPECT_FALSE(gfx::children_of(axes_of(w["axes2"])).empty());
    });
}

// Every text of the main window takes the size of the font menu, none is cut: the controls
// by their own measure, the plot's texts (tick labels, labels, volumes) by the same step.
TEST_F(RealMainWindow, EveryTextFollowsTheFontSizeAndNoneIsCut) {
    run(boxes(kAdobe, "*sRGB"), [this](Window w) {
        click(w["pushbutton_view_L"]);
        const gfx::Handle ax = axes_of(w["axes1"]);
        // The sizes at 10 points, the program's normal size.
        std::map<std::string, double> at10;
        for (const std::string& tag : w.tags())
            if (QWidget* c = w[tag].widget(); c && c != w.widget()) at10[tag] = w[tag].font_size();
        const double ticks10 = gfx::get_number(ax, "FontSize");
        const double label10 = gfx::get_number(gfx::get_handle(ax, "XLabel"), "FontSize");
        for (int dfz : {8, 12, 10}) {
            SCOPED_TRACE(dfz);
            const char* item = dfz == 8 ? "Small_fonts" : dfz == 12 ? "Large_fonts" : "Normal_fonts";
            w[item].as<QAction>()->trigger();
            const QImage img = shot(w);
            save(img, "main_window_font_" + std::to_string(dfz) + ".png");
            for (const auto& [tag, size] : at10) {
                QWidget* c = w[tag].widget();
                const bool text = qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) ||
                                  qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c);
                if (text) {
                    EXPECT_EQ(w[tag].font_size(), size + dfz - 10) << tag;
                }
            }
            EXPECT_EQ(gfx::get_number(ax, "FontSize"), ticks10 + dfz - 10) << "tick labels";
            EXPECT_EQ(gfx::get_number(gfx::get_handle(ax, "XLabel"), "FontSize"), label10 + dfz - 10);
            std::string cut;
            for (const std::string& p : text_problems(w))
                if (p.find(" overlaps ") == std::string::npos) cut += "\n  " + p;
            EXPECT_TRUE(cut.empty()) << cut;
        }
    });
}

// Made smaller by the window system (here with no window manager, which would hold the
// minimum size itself), the window grows back to what its layout needs at the chosen text
// size: Exit, Help, the preview, the volumes and the plot controls stay whole inside it.
// Pictures: build/artifacts/main_window_shrunk_<size>.png.
TEST_F(RealMainWindow, ShrunkByTheWindowSystemItKeepsEveryControlAtEveryFontSize) {
    run(boxes(kAdobe, "*sRGB"), [this](Window w) {
        click(w["pushbutton_view_L"]);
        QWidget* top = w.widget();
        for (int dfz : {8, 12, 10}) {
            SCOPED_TRACE(dfz);
            const char* item = dfz == 8 ? "Small_fonts" : dfz == 12 ? "Large_fonts" : "Normal_fonts";
            w[item].as<QAction>()->trigger();
            const QSize least = top->minimumSize();
            auto xdo = start_xdotool({"windowsize", QString::number(top->winId()), "1000", "650"});
            ASSERT_TRUE(xdo->waitForFinished(scaled_ms(5000)));
            QElapsedTimer t;
            t.start();
            // The X server's shrinking arrives first, then the window's own answer.
            while (t.elapsed() < scaled_ms(3000) && (top->width() < least.width() || top->height() < least.height()))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const QImage img = shot(w);
            save(img, "main_window_shrunk_" + std::to_string(dfz) + ".png");
            EXPECT_GE(top->width(), least.width());
            EXPECT_GE(top->height(), least.height());
            EXPECT_EQ(img.size(), top->size()) << "what the screen shows";
            // Every control, those of other plot types included, within the minimum size.
            const QRect inside(QPoint(0, 0), least);
            for (const std::string& tag : w.tags()) {
                QWidget* c = w[tag].widget();
                if (!c || c == top || c->isWindow() || !c->parentWidget() || qobject_cast<QMenuBar*>(c)) continue;
                EXPECT_TRUE(inside.contains(place(w, tag))) << tag;
            }
            for (const char* tag : {"pushbutton_exit", "pushbutton_help", "axes2", "text_vol", "popupmenu_pltype",
                                    "popupmenu_pltres", "check_zoom", "pushbutton_resv"})
                EXPECT_TRUE(top->rect().contains(place(w, tag))) << tag << " on the screen";
        }
    });
}

// Exit while the view rotates: the rotation stops at once and the run ends, as at any other
// time. Settings > Reset defaults then leaves no drawing, and nothing that acts on one.
TEST_F(RealMainWindow, ExitWhileTheViewRotatesEndsTheRun) {
    run(boxes(kAdobe, "*sRGB"), [this](Window w) {
        click(w["pushbutton_view_L"]);
        const gfx::Handle ax = axes_of(w["axes1"]);
        const double azimuth = gfx::view(ax)[0];
        bool exit_pressed = false;
        soon([&] {
            exit_pressed = true;
            save(shot(w), "type01_rotating.png");
            mouse_click(w["pushbutton_exit"].widget());
        });
        click(w["toggle_autorotate"]);  // returns when the rotation ends
        EXPECT_TRUE(exit_pressed);
        EXPECT_FALSE(waiting(w)) << "the run ends";
        EXPECT_EQ(w["toggle_autorotate"].value(), 0);
        const double turned = std::abs(std::remainder(gfx::view(ax)[0] - azimuth, 360.0));
        EXPECT_LE(turned, 3) << "the rotation went on after Exit";
    });
}

TEST_F(RealMainWindow, AfterResetDefaultsNothingActsOnTheEmptyPlot) {
    run(boxes(kAdobe, "*sRGB"), [this](Window w) {
        click(w["pushbutton_view_L"]);
        ASSERT_TRUE(w["toggle_autorotate"].visible());
        log_.clear();
        dialogs_.answers = {"Yes"};
        w["Reset_defaults"].as<QAction>()->trigger();
        save(shot(w), "reset_defaults_controls.png");
        EXPECT_FALSE(log_.contains("missing"));
        EXPECT_FALSE(w["toggle_autorotate"].visible());
        for (const char* tag : {"pushbutton_topv", "pushbutton_resv", "pushbutton_resc", "popupmenu_pltres"})
            EXPECT_FALSE(w[tag].widget()->isEnabled()) << tag;
        // The sliders have nothing to act on: a click on one does nothing and says nothing.
        for (const char* tag : {"slider_transp", "slider_vector", "slider_sat"}) {
            SCOPED_TRACE(tag);
            QWidget* slider = w[tag].widget();
            EXPECT_FALSE(slider->isVisible() && slider->isEnabled());
            const int value = static_cast<QAbstractSlider*>(slider)->value();
            mouse_click(slider);
            settle();
            EXPECT_EQ(static_cast<QAbstractSlider*>(slider)->value(), value);
        }
        EXPECT_FALSE(log_.contains("missing"));
        EXPECT_FALSE(log_.contains("Invalid or deleted object"));
        // The view button still says what the view lacks.
        click(w["pushbutton_view_L"]);
        EXPECT_TRUE(log_.contains("handles.fulltemp(1) missing"));
    });
}

// The welcome text keeps inside the plot's frame at every text size, also where the help
// page's path runs through a folder of 110 characters: the path is broken after its slashes,
// and inside the long folder's name where that alone is wider than the frame.
TEST_F(RealMainWindow, TheWelcomeTextKeepsInsideThePlotAtEveryTextSize) {
    std::string folder = "chromaweave";
    while (folder.size() < 110) folder += "_installed";
    folder.resize(110);
    const fs::path link = cwd_.path() / folder;
    fs::create_directory_symlink(CW_BINARY_DIR "/bin", link);
    set_program_folder(link.string() + "/");
    const std::string help = help_page_path("index.html");
    for (int size : {8, 10, 12}) {
        SCOPED_TRACE(size);
        run("[gamut]\nfontsize = " + std::to_string(size) + "\n", [&](Window w) {
            save(shot(w), "welcome_" + std::to_string(size) + "pt.png");
            const gfx::Handle ax = axes_of(w["axes1"]);
            const std::vector<gfx::Handle> texts = gfx::children_of(ax);
            ASSERT_EQ(texts.size(), 1u);
            std::string joined = gfx::get_text(texts[0], "String");
            std::erase(joined, '\n');
            EXPECT_NE(joined.find(help), std::string::npos) << "the whole path, only broken";
            if (size == 12) {
                EXPECT_NE(gfx::get_text(texts[0], "String").find("\n(v. 1.3.7)."), std::string::npos)
                    << "the long line broken before the version";
            }
            const gfx::PixelRect frame = gfx::layout_axes(ax).box;
            DrawnTexts others;
            const DrawnTexts drawn = texts_of(gfx::ancestor_figure(ax), {texts[0]}, others);
            ASSERT_FALSE(drawn.texts.empty());
            for (const gfx::DrawnText& t : drawn.texts)
                EXPECT_LE(t.box.boundingRect().right(), frame.right()) << where(t);
        });
        destroy_all_windows();  // the next size starts the program anew
        flush_deletes();
    }
}

// The README's picture of the main window: a CMYK press profile's gamut (the solid) inside
// the sRGB gamut (the wireframe), drawn from the real profiles at every run so it stays
// current. Written to docs/ only when what it shows has changed.
TEST_F(RealMainWindow, TheReadmeScreenshot) {
    run(boxes(kSrgb, kCmyk), [this](Window w) {
        click(w["pushbutton_view_L"]);
        const QImage img = shot(w);
        ASSERT_EQ(img.size(), w.widget()->size());
        keep_in_docs(img, "main_window.png");
    });
}

}  // namespace
}  // namespace cw::test
