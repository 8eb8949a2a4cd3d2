// The whole program in one process on a real X server: the start-up from a settings file with
// real profiles, the real flows and plot engine, the window's controls pressed as a user does,
// and captures of what the screen shows: build/artifacts/type01_*.png and
// main_window_font_*.png for a person to look at, and the README's screenshot.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

#include <filesystem>
#include <functional>
#include <map>

#include "main_window/callbacks_table.h"
#include "main_window/record_io.h"
#include "main_window/startup.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/widget/axes_control.h"
#include "platform/shell/folders.h"
#include "platform/ui/root.h"
#include "tests/support/dialog_support.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen_support.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

const std::string kAdobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const std::string kSrgb = "/usr/share/color/icc/colord/sRGB.icc";
const std::string kCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Settings that replay box 1 (a file) and box 2 (a file, or a built-in profile by its entry).
std::string boxes(const std::string& box1, const std::string& box2) {
    const bool builtin = box2[0] == '*';
    return "[gamut]\nfullname_1 = " + box1 + "\nprofile_1 = 7\nfullname_2 = " + box2 +
           "\nprofile_2 = " + (builtin ? "2" : "7") + "\nfontsize = 10\n";
}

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

// The README's picture of the main window: a CMYK press profile's gamut (the solid) inside
// the sRGB gamut (the wireframe), drawn from the real profiles at every run so it stays
// current. Written to docs/ only when what it shows has changed.
TEST_F(RealMainWindow, TheReadmeScreenshot) {
    run(boxes(kSrgb, kCmyk), [this](Window w) {
        click(w["pushbutton_view_L"]);
        const QImage img = shot(w).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(img.size(), w.widget()->size());
        const std::string docs = CW_SOURCE_DIR "/docs/main_window.png";
        const QImage old = QImage(QString::fromStdString(docs)).convertToFormat(QImage::Format_RGB32);
        if (old != img) {
            EXPECT_TRUE(img.save(QString::fromStdString(docs), "PNG", 0));  // smallest file
        }
        save(img, "main_window_readme.png");
    });
}

}  // namespace
}  // namespace cw::test
