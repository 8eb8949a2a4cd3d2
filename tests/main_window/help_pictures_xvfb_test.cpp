// The pictures of the help pages (docs/help_*.png), drawn at every run by the real program from
// real profiles as a user sees them: sRGB in box 1 and Ghostscript's CMYK press profile in
// box 2, the coffee photograph for the image views. Each picture is the part of the window the
// page explains, at most 1000 pixels wide; the date the plots print is set to one fixed date,
// so that a picture changes only when what it shows does.
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <fstream>
#include <sstream>
#include <regex>

#include "main_window/zoom_views.h"
#include "platform/ui/callbacks.h"
#include "tests/main_window/real_main_window.h"

namespace cw::test {
namespace {

constexpr int kMaxWidth = 1000;

void run_callback(Window w, const std::string& tag) {
    ASSERT_TRUE(callbacks("chromaweave").run(tag + "_Callback", w[tag]));
}

// A slider moved to `value` as the user leaves it.
void slide(Window w, const std::string& tag, double value) {
    w[tag].set_value(value);
    run_callback(w, tag);
}

// A check box ticked or cleared as a click leaves it.
void tick(Window w, const std::string& tag, bool on) {
    w[tag].set_value(on ? 1 : 0);
    run_callback(w, tag);
}

// The texts of the drawing that would differ from one run or one checkout to the next show
// the same at every run: the date of the drawing one fixed date, the photograph's folder a
// user's picture folder.
void fix_texts(gfx::Handle h) {
    static const std::regex date(R"(\d\d-[A-Z][a-z]{2}-\d{4} \d\d:\d\d:\d\d)");
    static const std::string folder = CW_SOURCE_DIR "/tests/data/";
    if (gfx::type_of(h) == "text") {
        std::string s = std::regex_replace(gfx::get_text(h, "String"), date, "01-Jun-2026 12:00:00");
        if (const size_t at = s.find(folder); at != std::string::npos) s.replace(at, folder.size(), "/home/you/Pictures/");
        if (s != gfx::get_text(h, "String")) gfx::set(h, "String", s);
    }
    if (gfx::type_of(h) == "axes")
        for (const char* label : {"Title", "XLabel", "YLabel", "ZLabel"})
            if (const gfx::Handle t = gfx::get_handle(h, label)) fix_texts(t);
    for (gfx::Handle c : gfx::children_of(h)) fix_texts(c);
}

// The text of a help page with every run of blanks and line ends one blank.
std::string page_text(const std::string& page) {
    std::ifstream in(CW_SOURCE_DIR "/docs/" + page);
    std::stringstream all;
    all << in.rdbuf();
    return std::regex_replace(all.str(), std::regex(R"(\s+)"), " ");
}

// The caption of the chart's picture says which patches the map shows moving most and least:
// it names the patch of the largest Delta-E*ab by its name and place, and the least moving
// ones are the white and the light greys of the bottom row.
void expect_chart_caption_true(Window w) {
    static const char* const names[24] = {
        "dark skin", "light skin", "blue sky", "foliage", "blue flower", "bluish green",
        "orange", "purplish blue", "moderate red", "purple", "yellow green", "orange yellow",
        "blue", "green", "red", "yellow", "magenta", "cyan",
        "white", "neutral 8", "neutral 6.5", "neutral 5", "neutral 3.5", "black"};
    static const char* const ordinals[6] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    const ColorArray* map = nullptr;
    gfx::Value cdata;
    for (gfx::Handle c : gfx::children_of(axes_of(w["axes1"])))
        if (gfx::type_of(c) == "image") {
            cdata = gfx::get(c, "CData");
            map = cdata.array();
        }
    ASSERT_TRUE(map);
    ASSERT_EQ(map->rows, 99);
    ASSERT_EQ(map->cols, 147);
    int most = 0, least = 0;
    std::array<double, 24> de{};
    std::string values;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 6; ++j) {
            const int k = 6 * (i - 1) + (j - 1);
            de[k] = (*map)(3 * i + 21 * (i - 1) + 10, 3 * j + 21 * (j - 1) + 10, 0);
            values += std::string(names[k]) + " " + std::to_string(de[k]) + "; ";
            if (de[k] > de[most]) most = k;
            if (de[k] < de[least]) least = k;
        }
    SCOPED_TRACE(values);
    const std::string caption = std::string("the ") + names[most] + " patch (" + ordinals[most / 6] + " row, " +
                                ordinals[most % 6] + ") moves most";
    EXPECT_NE(page_text("view_images.html").find(caption), std::string::npos) << caption;
    EXPECT_GE(least, 18) << "the bottom row";
    EXPECT_LE(least, 20) << "its white or light greys";
}

class HelpPictures : public RealMainWindow {
protected:
    // The part `area` of what the screen shows, with its texts fixed.
    QImage part(Window w, const QRect& area) {
        fix_texts(gfx::ancestor_figure(axes_of(w["axes1"])));
        return shot(w).copy(area);
    }
    void keep(Window w, const QRect& area, const std::string& name) {
        const QImage img = part(w, area);
        EXPECT_LE(img.width(), kMaxWidth) << name;
        keep_in_docs(img, name);
    }
    // The plot with the controls under it; `wide` takes in the preview and the volumes too.
    static QRect plot_area(Window w, bool wide = false) {
        QRect r = place(w, "axes1") | place(w, "popupmenu_pltype") | place(w, "toggle_autorotate") |
                  place(w, "slider_sat");
        if (wide) r |= place(w, "axes2") | place(w, "text_vol");
        r.setTop(place(w, "axes_logo").top());  // the titles stand above the plot's place
        return r.adjusted(-6, -6, 6, 6) & QRect(QPoint(0, 0), w.widget()->size());
    }
    static void choose_type(Window w, int pltype) { choose_entry(w["popupmenu_pltype"], pltype); }
    static void choose_option(Window w, int n) { choose_entry(w["popupmenu_pltres"], n); }
};

// The synthetic target as the program builds it, with its five zones lettered as the help
// page names them and the hues marked under the four hue zones.
QImage target_picture(const ColorArray& ftarg) {
    constexpr double kScale = 0.75;
    constexpr int kTop = 50, kBottom = 20;  // room for the zone names and the hue letters
    const int width = static_cast<int>(ftarg.cols * kScale), height = static_cast<int>(ftarg.rows * kScale);
    QImage target(ftarg.cols, ftarg.rows, QImage::Format_RGB32);
    for (int r = 0; r < ftarg.rows; ++r)
        for (int c = 0; c < ftarg.cols; ++c) {
            auto v = [&](int k) { return static_cast<int>(std::lround(std::clamp(ftarg(r, c, k), 0.0, 1.0) * 255)); };
            target.setPixel(c, r, qRgb(v(0), v(1), v(2)));
        }
    QImage out(width + 1, height + kTop + kBottom, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(QRect(0, kTop, width, height), target);
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawRect(0, kTop, width, height);
    const struct {
        int first, last;
        const char* name;
        const char* what;
        bool hues;
    } zones[] = {{1, 256, "A  (columns 1-256)", "S = 1, L from 1 down to 0", true},
                 {257, 512, "B  (257-512)", "L = 0.5, S from 1 down to 0", true},
                 {513, 576, "C", "grey", false},
                 {577, 832, "D  (577-832)", "S of the slider, L 1 to 0", true},
                 {833, 1088, "E  (833-1088)", "L of the slider, S 1 to 0", true}};
    for (const auto& z : zones) {
        const int x0 = static_cast<int>((z.first - 1) * kScale), x1 = static_cast<int>(z.last * kScale);
        p.drawLine(x0, 2, x0, height + kTop + kBottom);
        const QRect box(x0 + 2, 4, x1 - x0 - 4, kTop - 6);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QString(z.name) + "\n" + z.what);
        if (!z.hues) continue;
        const char* letters[] = {"R", "Y", "G", "C", "B", "M", "R"};
        for (int k = 0; k <= 6; ++k) {
            const int x = x0 + static_cast<int>((x1 - x0) * k / 6.0);
            const int align = k == 0 ? Qt::AlignLeft : k == 6 ? Qt::AlignRight : Qt::AlignHCenter;
            const QRect at(k == 0 ? x + 2 : k == 6 ? x - 22 : x - 10, kTop + height + 2, 20, kBottom - 3);
            p.drawText(at, align | Qt::AlignVCenter, letters[k]);
        }
    }
    return out;
}

TEST_F(HelpPictures, EveryPlotTypeFromSrgbIntoThePressProfile) {
    // The photograph of the image views, as the image chooser gives it.
    dialogs_.multi_files.push_back({{"coffee.png"}, CW_SOURCE_DIR "/tests/data/"});
    run(boxes(kSrgb, kCmyk), [this](Window w) {
        // The window's left part: the profile boxes, the intents, the black point and the
        // workflows, with the flow 1 > 2 shown.
        click(w["pushbutton_view_L"]);
        keep(w, (place(w, "frame_1_2") | place(w, "pushbutton_printest") | place(w, "text_black"))
                    .adjusted(-6, -30, 6, 6),
             "help_boxes.png");
        keep_in_docs(target_picture(guidata<MainWindowState>(w).ftarg), "help_target.png");

        // 3-D gamut: the press solid in the sRGB wireframe, with the volumes.
        keep(w, plot_area(w, true), "help_gamut3d.png");
        // The vectors of the target's middle row, from sRGB to the press.
        slide(w, "slider_vector", 0.5);
        keep(w, plot_area(w), "help_gamut3d_vectors.png");
        slide(w, "slider_vector", 0);
        // Input and output swapped: the sRGB solid.
        choose_type(w, 2);
        keep(w, plot_area(w), "help_gamut3d_io.png");

        // The views that need no more than their plot type and an entry of the option list
        // (0: the type's own).
        const struct {
            int pltype, option;
            const char* name;
        } views[] = {{3, 0, "help_ab_gamut.png"},     {4, 0, "help_ab_saturation.png"},
                     {5, 0, "help_ab_difference.png"}, {8, 4, "help_uv.png"},  // the gamut boundaries
                     {9, 0, "help_hsl_contours.png"}, {10, 4, "help_tone.png"},  // L*, a*, b*, c*
                     {13, 0, "help_profile_info.png"}};
        for (const auto& v : views) {
            choose_type(w, v.pltype);
            if (v.option) choose_option(w, v.option);
            keep(w, plot_area(w), v.name);
        }

        choose_type(w, 6);
        choose_entry(w["popupmenu_HL"], 1);
        keep(w, plot_area(w), "help_hl_flat.png");
        choose_entry(w["popupmenu_HL"], 4);
        keep(w, plot_area(w), "help_hl_3d.png");

        choose_type(w, 7);
        choose_option(w, 1);  // lightened, every ring (the u'v' diagram left the boundaries)
        tick(w, "check_light", true);  // the wavelengths along the locus
        keep(w, plot_area(w), "help_xy.png");

        // The photograph: the CIEDE2000 map, one reading of the probe, the clusters.
        choose_type(w, 11);
        choose_option(w, 7);
        keep(w, plot_area(w), "help_image_difference.png");

        std::deque<Click> clicks;
        Click inside;
        inside.ended = Click::End::Click;
        inside.inside = true;
        inside.x = 420;  // a pixel of the cup's brown rim
        inside.y = 110;
        inside.button = 1;
        Click outside = inside;
        outside.inside = false;
        outside.x = -50;
        clicks = {inside, outside};
        const LoopWaits saved = loop_waits();
        int read = 0;
        loop_waits().click = [&](const Window&, const std::function<bool()>&) {
            if (++read == 2) keep(w, QRect(0, 22, kMaxWidth, w.widget()->height() - 22), "help_image_probe.png");
            const Click c = clicks.front();
            clicks.pop_front();
            return c;
        };
        tick(w, "check_light", true);
        loop_waits() = saved;
        EXPECT_EQ(read, 2) << "one reading, then the click outside";

        choose_option(w, 21);  // input-output vectors
        choose_entry(w["popupmenu_HL"], 3);  // the output gamut as a wireframe
        keep(w, plot_area(w), "help_image_clusters.png");

        choose_type(w, 12);
        choose_option(w, 1);
        keep(w, plot_area(w), "help_chart.png");
        expect_chart_caption_true(w);
    });
}

}  // namespace
}  // namespace cw::test
