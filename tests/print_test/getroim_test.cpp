// The chart region selection with a scripted pointer: clicks outside and drags inside, the
// print test's shape rule and its retry dialog, input in another window, a closed window, the
// window's size, title and picture.
#include "print_test/getroim.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>

#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/renderer.h"
#include "platform/graphics/widget/window_loops.h"
#include "platform/ui/figure_window.h"
#include "print_test/region_input.h"
#include "print_test/region_dialogs.h"
#include "print_test/roi_try_again.h"
#include "tests/support/dialog_support.h"

namespace cw::test {
namespace {

using Kind = RegionGesture::Kind;

// The two ends are given as (x, y) in image pixels. They may be fractional, lie outside the image
// or come in either order: putting them right is left to the code under test, and the cases below
// depend on that.
RegionGesture drag(double x1, double y1, double x2, double y2) {
    return {Kind::Drag, {x1, y1}, {x2, y2}};
}
RegionGesture click(double x, double y) { return drag(x, y, x, y); }
// Pixels count from 1, so (-5, -5) lies left of and above the image whatever its size.
const RegionGesture kOutside = click(-5, -5);

// An 8-bit colour image whose pixel (x, y) (1-based) holds x, y and 7.
Image8 numbered(int width, int height) {
    // The constructor takes rows before columns, the reverse of this function's own (width,
    // height). Swapping them would turn a 100 x 150 chart into 150 x 100 and its ratio of 1.5 into
    // 0.67.
    Image8 im(height, width, 3);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // Values wrap at 256, so x = 300 is stored as 44. Tests that look up a pixel further
            // out must take the same remainder.
            im(r, c, 0) = static_cast<uint8_t>((c + 1) % 256);
            im(r, c, 1) = static_cast<uint8_t>((r + 1) % 256);
            im(r, c, 2) = 7;
        }
    return im;
}

// What the selection window showed when the input was asked.
struct Pass {
    std::string title;
    Position window;
    gfx::Handle axes;
};

// Puts scripts in place of the pointer and the retry dialog, so that getroim runs to its end
// without a user. Tests fill gestures and answers before calling select, which takes them from the
// front, and afterwards read passes, retries and the returned selection.
class Selection : public ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // The setter hands back the input that was installed before, which TearDown needs. The
        // lambda holds this fixture's address, so it must not stay installed once the test is
        // over.
        previous_input_ = set_region_input([this](const Window& w) {
            const gfx::Handle ax = gfx::get_handle(figure_of(w), "CurrentAxes");
            // Recorded before on_pass runs and before a gesture is taken, so the size of passes is
            // the number of times input was asked, including the time a script ran out.
            passes.push_back({gfx::get_text(gfx::get_handle(ax, "Title"), "String"), w.position(), ax});
            if (on_pass) on_pass(w, ax);
            // front() on an empty deque is undefined, so an exhausted script reports a closed
            // window instead.
            if (gestures.empty()) return RegionGesture{Kind::Closed};
            RegionGesture g = gestures.front();
            gestures.pop_front();
            return g;
        });
        previous_retry_ = set_roi_try_again(
            [this](const std::string& rmsg, const std::string& picture, const std::string& help) {
                retries.push_back({rmsg, picture, help});
                // Without scripted answers a refusal is retried, so a test that expects no dialog
                // must check that retries is empty rather than wait for the selection to stop.
                if (answers.empty()) return std::string("Try again");
                std::string a = answers.front();
                answers.pop_front();
                return a;
            });
    }
    void TearDown() override {
        // Both hooks go back before the base class tears down, while the fixture their lambdas
        // point to still exists.
        set_region_input(previous_input_);
        set_roi_try_again(previous_retry_);
        ProgramWindowTest::TearDown();
    }
    RoiSelection select(const ImageArray& im, const std::string& progm = "printest",
                        const std::string& name = "chart.tif") {
        // The fifth argument follows the image's depth: 65535 for 16 bits, otherwise 255. The
        // crops compared below are therefore pixel values divided by 255.
        return getroim(im, name, "", progm, im.is16() ? 65535 : 255, "");
    }
    static int windows_open() {
        int n = 0;
        for (const Window& w : open_windows()) n += w.valid();
        return n;
    }

    std::deque<RegionGesture> gestures;
    std::deque<std::string> answers;
    std::vector<Pass> passes;
    std::vector<std::array<std::string, 3>> retries;
    // Optional look at the live window, called after the pass is recorded and before its gesture
    // is returned. What a test wants from the open window has to be fetched here, since the window
    // is normally closed by the time select returns.
    std::function<void(const Window&, gfx::Handle)> on_pass;

private:
    RegionInput previous_input_;
    RoiTryAgainFn previous_retry_;
};

const std::string kSelect = "Select printest ROI by clicking & dragging, or click outside image";

// A title with every run of blanks and line breaks made one blank: the words as they read,
// however the window broke the lines.
std::string words(const std::string& title) {
    std::string out;
    for (char c : title) {
        const bool blank = c == ' ' || c == '\n';
        // A blank is dropped when nothing precedes it or when the last character kept is already a
        // blank, so " a \n b" becomes "a b". The loop after this one removes the single blank that
        // can remain at the end.
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

TEST_F(Selection, AClickOutsideTakesTheWholeImage) {
    gestures = {kOutside};
    const RoiSelection s = select(numbered(100, 150));
    ASSERT_EQ(s.coord.size(), 1u);
    // The first four numbers are the upper left and lower right corners as x, y pairs; the last
    // four are the lower left (1, 150) and the upper right (100, 1).
    EXPECT_EQ(coord_row(s.coord[0]), (RoiCoord{1, 1, 100, 150, 1, 150, 100, 1}));
    ASSERT_EQ(s.im_crop.size(), 1u);
    const ColorArray& crop = s.im_crop[0];
    ASSERT_EQ(crop.rows, 150);
    ASSERT_EQ(crop.cols, 100);
    // Crops are indexed from 0 by row, then column, so (149, 99) is the pixel x = 100, y = 150.
    // Its first two channels differ, which would reveal swapped axes.
    EXPECT_DOUBLE_EQ(crop(149, 99, 0), 100 / 255.0);
    EXPECT_DOUBLE_EQ(crop(149, 99, 1), 150 / 255.0);
    EXPECT_EQ(s.hfigr, (std::array<int, 2>{kRoiWindowClosed, kRoiWindowClosed}));
    EXPECT_EQ(s.expressrun, 0);
    EXPECT_EQ(s.fillf, 0.5);
    EXPECT_EQ(s.distort, 0);
    EXPECT_TRUE(retries.empty());
    EXPECT_EQ(windows_open(), 0) << "the selection window is closed at the end";
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].title, kSelect + "\nchart.tif: 100x150 pixels");
}

// One drag over the 300 x 450 image with the region expected from it. For a refused drag, coord
// still gives the size from which the expected message is built.
struct DragCase {
    const char* what;
    RegionGesture gesture;
    RoiCoord coord;
    bool accepted;
};

TEST_F(Selection, DragsAreRoundedOrderedClampedAndTestedForTheirShape) {
    // The ratio is (y2 - y1 + 1) / (x2 - x1 + 1), and both limits are themselves refused: 139 /
    // 100 fails, 140 / 100 passes. When one end lies inside the image, the other is clamped. When
    // both lie outside, the whole image is taken: the band would clamp to 300 x 201, ratio 0.67,
    // but is accepted as 300 x 450, ratio 1.5.
    const DragCase cases[] = {
        {"a drag inside", drag(10, 20, 109, 169), {10, 20, 109, 169, 10, 169, 109, 20}, true},
        {"the other way round", drag(109, 169, 10, 20), {10, 20, 109, 169, 10, 169, 109, 20}, true},
        {"halves away from zero", drag(10.5, 20.4, 109.49, 168.5), {11, 20, 109, 169, 11, 169, 109, 20}, true},
        {"from outside, clamped", drag(-20, 30, 150, 250), {1, 30, 150, 250, 1, 250, 150, 30}, true},
        {"beyond the far corner, clamped", drag(200, 300, 400, 700), {200, 300, 300, 450, 200, 450, 300, 300}, true},
        {"a click inside: 1 x 1", click(50, 60), {50, 60, 50, 60, 50, 60, 50, 60}, false},
        {"ratio 1.39 exactly", drag(10, 10, 109, 148), {10, 10, 109, 148, 10, 148, 109, 10}, false},
        {"ratio 1.69 exactly", drag(10, 10, 109, 178), {10, 10, 109, 178, 10, 178, 109, 10}, false},
        {"ratio 1.40", drag(10, 10, 109, 149), {10, 10, 109, 149, 10, 149, 109, 10}, true},
        {"ratio 1.68", drag(10, 10, 109, 177), {10, 10, 109, 177, 10, 177, 109, 10}, true},
        {"a band across the image", drag(-10, 100, 310, 300), {1, 1, 300, 450, 1, 450, 300, 1}, true},
        {"around the whole image", drag(-10, -10, 320, 470), {1, 1, 300, 450, 1, 450, 300, 1}, true},
    };
    const Image8 im = numbered(300, 450);
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives through the whole loop, so the records of the case before must go or
        // the counts and log lines below could come from it.
        retries.clear();
        log_.clear();
        // A refused drag gets the retry dialog ("Try again"), then the Cancel of the next one
        // ends the selection.
        gestures = {c.gesture, click(5, 5)};
        // An accepted drag leaves the second click and both answers unused. Assigning the queues
        // afresh for each case, rather than appending, keeps those leftovers out of the next one.
        answers = {"Try again", "Cancel"};
        const RoiSelection s = select(im);
        ASSERT_EQ(s.coord.size(), 1u);
        if (c.accepted) {
            EXPECT_EQ(coord_row(s.coord[0]), c.coord);
            EXPECT_TRUE(retries.empty());
            ASSERT_EQ(s.im_crop.size(), 1u);
            const ColorArray& crop = s.im_crop[0];
            EXPECT_EQ(crop.cols, c.coord[2] - c.coord[0] + 1);
            EXPECT_EQ(crop.rows, c.coord[3] - c.coord[1] + 1);
            // The crop's first pixel must be the region's upper left corner, with the wrap of the
            // numbered image: for y = 300 the second channel is 44 / 255.
            EXPECT_DOUBLE_EQ(crop(0, 0, 0), c.coord[0] % 256 / 255.0);
            EXPECT_DOUBLE_EQ(crop(0, 0, 1), c.coord[1] % 256 / 255.0);
            EXPECT_EQ(s.hfigr[0], kRoiWindowClosed);
        } else {
            // One refusal for the case itself and one for the click at (5, 5), which is 1 x 1 and
            // so refused as well. The Cancel is the answer to the second.
            ASSERT_EQ(retries.size(), 2u);
            // Both end pixels belong to the region, hence the + 1: columns 10 to 109 are 100 wide,
            // and a click is 1 x 1 rather than empty.
            const int w = c.coord[2] - c.coord[0] + 1, h = c.coord[3] - c.coord[1] + 1;
            // The message gives the ratio found and the range wanted.
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.3f", double(h) / w);
            EXPECT_EQ(retries[0],
                      (std::array<std::string, 3>{
                          std::string("PRINT TEST: BAD ASPECT RATIO:  ") + ratio +
                              " (height over width), wanted more than 1.39 and less than 1.69.  ",
                          kPrintTestExample, print_test_help_page()}));
            // The text sought stops before the ratio's digits, so this check does not depend on
            // how the log formats them.
            EXPECT_TRUE(log_.contains("y_sel= " + std::to_string(h) + ";  x_sel= " + std::to_string(w) +
                                      ";  asprat= "));
            EXPECT_TRUE(s.im_crop.empty());
            EXPECT_EQ(s.hfigr[0], kRoiCancelled);
        }
    }
}

TEST_F(Selection, ARefusedClickOutsideAsksAgainInTheTitleWithoutTheRetryDialog) {
    // A square image cannot pass as a whole.
    gestures = {kOutside, drag(10, 10, 109, 159)};
    const RoiSelection s = select(numbered(300, 300));
    EXPECT_TRUE(retries.empty());
    ASSERT_EQ(passes.size(), 2u);
    // Compared by words because the window may break this long title at other places than the
    // literal does.
    EXPECT_EQ(words(passes[1].title),
              words("PRINT TEST: BAD ASPECT RATIO:  1.000 (height over width), wanted more than 1.39 and less "
                    "than 1.69.  PLEASE TRY AGAIN:  " + kSelect + "\nchart.tif: 300x300 pixels"));
    EXPECT_TRUE(log_.contains("y_sel= 300;  x_sel= 300;  asprat= 1"));
    EXPECT_EQ(coord_row(s.coord[0]), (RoiCoord{10, 10, 109, 159, 10, 159, 109, 10}));
    EXPECT_EQ(s.im_crop.size(), 1u);
}

TEST_F(Selection, OnlyCancelInTheRetryDialogEndsTheSelection) {
    for (const char* answer : {"Try again", "No", "", "cancel", "CANCEL"}) {
        SCOPED_TRACE(answer);
        passes.clear();
        // The click is refused as 1 x 1 and brings up the dialog; the drag, 100 x 150, would pass.
        // Whether the second gesture is used thus shows whether the answer ended the selection.
        gestures = {click(50, 50), drag(10, 10, 109, 159)};
        answers = {answer};
        const RoiSelection s = select(numbered(300, 450));
        const bool cancel = std::string(answer) == "cancel" || std::string(answer) == "CANCEL";
        EXPECT_EQ(passes.size(), cancel ? 1u : 2u);
        EXPECT_EQ(s.im_crop.empty(), cancel);
        EXPECT_EQ(s.hfigr[0], cancel ? kRoiCancelled : kRoiWindowClosed);
        // A cancel keeps the last region tried.
        EXPECT_EQ(coord_row(s.coord[0]), cancel ? (RoiCoord{50, 50, 50, 50, 50, 50, 50, 50})
                                                : (RoiCoord{10, 10, 109, 159, 10, 159, 109, 10}));
        EXPECT_EQ(windows_open(), 0);
    }
}

// The real retry dialog, answered "Try again" again and again: each one goes as it is answered,
// so the selection keeps no hidden windows until it ends.
TEST_F(Selection, EachRetryDialogGoesWhenItIsAnswered) {
    set_roi_try_again({});
    QTimer answer;
    int answered = 0;
    QObject::connect(&answer, &QTimer::timeout, [&answered] {
        // The timer also fires while no dialog is up or before it has begun to wait, so the button
        // is clicked only once the dialog is found and waiting.
        if (Window w = find_window(kRoiTryAgainWindow); w && waiting(w)) {
            test::click(w["pushbutton_tryagain"]);
            ++answered;
        }
    });
    // The timer has to run before select is called: select does not return until the selection is
    // over, and the ticks arrive from the event loop that runs inside it.
    answer.start(1);
    std::vector<qsizetype> windows;  // top-level windows at each pass
    on_pass = [&windows](const Window&, gfx::Handle) { windows.push_back(QApplication::topLevelWidgets().size()); };
    constexpr int kRetries = 5;
    for (int i = 0; i < kRetries; ++i) gestures.push_back(click(50, 50));  // 1 x 1: refused
    gestures.push_back(drag(10, 10, 109, 159));
    const RoiSelection s = select(numbered(300, 450));
    EXPECT_EQ(answered, kRetries);
    EXPECT_EQ(s.hfigr[0], kRoiWindowClosed) << "the last region passed";
    ASSERT_EQ(windows.size(), size_t{kRetries + 1});
    // The first count is taken before any dialog has appeared, the last after five. A dialog
    // merely hidden when answered would make the last count larger.
    EXPECT_EQ(windows.back(), windows.front());
}

TEST_F(Selection, InputInAnotherWindowAbandonsTheSelectionAndLeavesItsWindowOpen) {
    gestures = {{Kind::OtherWindow}};
    const RoiSelection s = select(numbered(300, 450));
    EXPECT_EQ(s.hfigr, (std::array<int, 2>{kRoiElsewhere, kRoiWindowClosed}));
    EXPECT_TRUE(s.im_crop.empty());
    // The selection's own window is the one still open, unlike after a cancel or an accepted
    // region.
    EXPECT_EQ(windows_open(), 1);
}

TEST_F(Selection, ClosingTheSelectionWindowWhileItWaitsCancels) {
    set_region_input({});  // the real pointer input
    // Queued before select, which blocks; the closing then happens while the real input waits. The
    // window is found by its own title, which is not the text above the picture.
    soon([] {
        for (Window& w : open_windows())
            if (w.valid() && w.title() == "Entire image") w.close();
    });
    const RoiSelection s = select(numbered(300, 450));
    EXPECT_EQ(s.hfigr, (std::array<int, 2>{kRoiCancelled, kRoiWindowClosed}));
    EXPECT_TRUE(s.im_crop.empty());
    EXPECT_EQ(windows_open(), 0);
}

TEST_F(Selection, TheWindowShowsTheImageInItsPixelsUnderATwoLineTitle) {
    set_default_text_font_size(10);
    Pass seen;
    gfx::Handle picture;
    on_pass = [&](const Window&, gfx::Handle ax) {
        for (gfx::Handle c : gfx::children_of(ax))
            if (gfx::type_of(c) == "image") picture = c;
        const gfx::Handle t = gfx::get_handle(ax, "Title");
        EXPECT_EQ(gfx::get_text(t, "FontWeight"), "bold");
        EXPECT_EQ(gfx::get_rgb(t, "Color"), (Rgb{0.8, 0, 0}));
        EXPECT_EQ(gfx::get_text(t, "Interpreter"), "none");
        EXPECT_EQ(gfx::get_number(t, "FontSize"), selection_font_size());
        EXPECT_TRUE(gfx::get_vector(ax, "XTick").empty());
        EXPECT_TRUE(gfx::get_vector(ax, "YTick").empty());
        EXPECT_EQ(gfx::get_vector(ax, "Position"), (std::vector<double>{0.03, 0.03, 0.94, 0.895}));
        // Data units are the image's pixels.
        const auto lim = gfx::axis_limits(ax);
        // Pixel centres lie on whole numbers, so 2400 columns reach from 0.5 to 2400.5. These
        // limits must follow the full image even though a smaller copy is drawn, or drags would be
        // measured in the copy's pixels.
        EXPECT_DOUBLE_EQ(lim[0], 0.5);
        EXPECT_DOUBLE_EQ(lim[1], 2400.5);
        EXPECT_DOUBLE_EQ(lim[2], 0.5);
        EXPECT_DOUBLE_EQ(lim[3], 3600.5);
        EXPECT_EQ(gfx::get_text(ax, "YDir"), "reverse");
    };
    gestures = {kOutside};
    select(numbered(2400, 3600), "printest", "my_chart_v2.tif");
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].title, kSelect + "\nmy_chart_v2.tif: 2400x3600 pixels");
    // A copy no larger than the window is shown, not the 8.6 megapixels.
    const Position p = passes[0].window;
    ASSERT_TRUE(gfx::is_valid(picture));
    const gfx::Value cdata = gfx::get(picture, "CData");
    const Image8* shown = cdata.image8();
    ASSERT_TRUE(shown);
    EXPECT_LE(shown->cols, p[2]);
    EXPECT_LE(shown->rows, p[3]);
    // 3600 / 2400 is 1.5; the tolerance leaves room for the copy's sides being whole pixels.
    EXPECT_NEAR(double(shown->rows) / shown->cols, 1.5, 0.01);
}

TEST_F(Selection, TheWindowTakesTheWantedSize) {
    gestures = {kOutside};
    select(numbered(200, 300));
    ASSERT_EQ(passes.size(), 1u);
    // A small image gets the smallest window, 600 x 440.
    EXPECT_EQ(passes[0].window[2], 600);
    EXPECT_EQ(passes[0].window[3], 440);
}

// At its narrowest (600 pixels) the window breaks the long title of a second try to its
// width: every word is there, none is cut at the window's edges, and the picture moves down
// below the lines. Pictures: build/artifacts/getroim_title_<size>pt.png.
TEST_F(Selection, AtItsNarrowestTheWindowBreaksTheTitleToItsWidth) {
    for (int dfz : {8, 10, 12}) {
        SCOPED_TRACE(dfz);
        set_default_text_font_size(dfz);
        passes.clear();
        QImage shot;
        gfx::Handle image;
        int top_of_picture = 0;
        // Runs at both passes and overwrites what it stored, so the picture examined below is that
        // of the second pass, with the long title. It refers to this round's variables and is
        // therefore set anew for each font size.
        on_pass = [&](const Window& w, gfx::Handle ax) {
            const Position p = w.position();
            shot = gfx::render_figure(figure_of(w), QSize(p[2], p[3]));
            top_of_picture = static_cast<int>(gfx::layout_axes(ax, p[2], p[3]).box.y);
            for (gfx::Handle c : gfx::children_of(ax))
                if (gfx::type_of(c) == "image") image = c;
        };
        // A square image cannot pass as a whole: the second pass asks again. (Grey, so that
        // the only red is the title's.)
        gestures = {kOutside, drag(10, 10, 109, 159)};
        select(Image8(300, 300, 3, 100), "printest", "chart_scan_0001.tif");
        ASSERT_EQ(passes.size(), 2u);
        const Pass& again = passes[1];
        EXPECT_EQ(again.window[2], 600);
        EXPECT_EQ(words(again.title),
                  words("PRINT TEST: BAD ASPECT RATIO:  1.000 (height over width), wanted more than 1.39 and "
                        "less than 1.69.  PLEASE TRY AGAIN:  " + kSelect +
                        " chart_scan_0001.tif: 300x300 pixels"));
        // The title has one line break of its own, between the request and the file name; more
        // than one shows that the window added some.
        EXPECT_GT(std::count(again.title.begin(), again.title.end(), '\n'), 1) << again.title;
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QString::fromStdString(
            artifact_path("getroim_title_" + std::to_string(dfz) + "pt.png").string())));
        // The title's red ink: none in the outer 3 pixels, all of it above the picture.
        int lowest = -1, inked = 0, at_edges = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Keeps strongly red pixels. The title's colour of 0.8, 0, 0 is about 204, 0, 0
                // and counts, while the image's grey of 100 fails on its red alone.
                if (c.red() < 120 || c.green() > 90 || c.blue() > 90) continue;
                ++inked;
                lowest = std::max(lowest, y);
                // Counts ink in the three outermost columns on either side and in the top two
                // rows. The bottom is left to the comparison with the picture's top edge.
                at_edges += x < 3 || x >= shot.width() - 3 || y < 2;
            }
        // Without this a title that was not drawn would pass the next two checks, with no ink at
        // the edges and lowest still -1.
        EXPECT_GT(inked, 100);
        EXPECT_EQ(at_edges, 0) << "title pixels cut at the window's edges";
        EXPECT_LT(lowest, top_of_picture);
        EXPECT_TRUE(gfx::is_valid(image));
    }
}

TEST(SelectionWindow, WantedSizesOfLargeAndSmallImages) {
    // Both sides shrink by the same factor, about 0.432: 1500 becomes 648 and 2100 becomes 907.
    EXPECT_EQ(selection_window_size(1500, 2100, {1280, 1024}), (std::array<int, 2>{648, 907}));
    // The minimum applies to each side separately, so the window need not keep the image's shape:
    // 300 x 200 doubled would be 600 x 400.
    EXPECT_EQ(selection_window_size(300, 200, {1280, 1024}), (std::array<int, 2>{600, 440}));
    // Fits at 0.96 or more of the screen: unscaled.
    EXPECT_EQ(selection_window_size(1000, 800, {1280, 1024}), (std::array<int, 2>{1000, 800}));
}

TEST(SelectionWindow, TitlesAfterARefusalAndAfterAcceptance) {
    // Sizes are written with four significant digits, so 12346 turns into 1.235e+04 while 600
    // stays as it is. The underscore in the file name must come through unchanged.
    EXPECT_EQ(selection_title("printest", "x", "a_b.png", 12346, 600)[1], "a_b.png: 1.235e+04x600 pixels");
    EXPECT_EQ(selection_title("printest", "x", "a", 1, 1)[0], kSelect) << "a one-letter message is none";
    // The size counts both end pixels: 110 - 11 + 1 = 100 and 170 - 21 + 1 = 150.
    EXPECT_EQ(selected_title(axis_aligned({11, 21}, {110, 170}), 300, 450),
              "Selected area: 100x150 of 300x450 outlined in red");
}

}  // namespace
}  // namespace cw::test
