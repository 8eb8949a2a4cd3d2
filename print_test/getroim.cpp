/*
 * Runs the interactive choice of one or more chart regions and returns their corners and scaled
 * crops. Each pass of getroim's loop draws the picture, reads one gesture, turns it into corners
 * clamped to the image, and lets the chart type's dialog and tests accept or refuse them. An
 * accepted region ends the loop or makes room for a further one; a refused one leads to another
 * drag, with the reason carried to the next title in rmsg. The window, axes and reduced picture
 * are reused from pass to pass. Cancelling closes the window and drops every crop, while input in
 * another window returns with the selection window still open.
 */
#include "print_test/getroim.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/core/on_failure.h"
#include "platform/core/parallel.h"
#include "platform/core/text.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/render/text_fit.h"
#include "platform/graphics/widget/window_loops.h"
#include "platform/shell/folders.h"
#include "platform/ui/figure_window.h"
#include "platform/ui/root.h"
#include "print_test/chart_types.h"
#include "print_test/display_copy.h"
#include "print_test/region_dialogs.h"
#include "print_test/region_input.h"

namespace cw {

namespace {

constexpr Rgb kTitleColour{0.8, 0, 0};
constexpr Rgb kEarlierColour{0, 0, 1};
constexpr Rgb kAcceptedColour{1, 0, 0};
// The axes inside the window: left, bottom, width, height as fractions.
const std::vector<double> kAxesPosition{0.03, 0.03, 0.94, 0.895};

gfx::Options title_style(double dfz) {
    return {{"FontWeight", "bold"}, {"Color", kTitleColour}, {"Interpreter", "none"}, {"FontSize", dfz}};
}

// The title with its lines broken to the width of the picture's place, so that a long one
// (a rejection message before the request) is read whole at the window's narrowest; the
// picture moves down when the lines need more room above it than its usual place leaves.
void fitted_title(gfx::Handle ax, const std::string& text, double dfz, const Window& win) {
    const Position size = win.position();
    const double width = std::max(1.0, double(size[2])), height = std::max(1.0, double(size[3]));
    // `lines` is the height of the wrapped title in pixels, not a count, since it is added to
    // pixel margins and divided by the window's height.
    const double lines = gfx::wrap_text(gfx::title(ax, text, title_style(dfz)), kAxesPosition[2] * width);
    // The renderer sets a title 6 pixels above the plot box; 4 more keep it off the edge.
    const double room = (lines + 10) / height;
    std::vector<double> pos = kAxesPosition;
    // The bottom edge stays put and only the top comes down. In a window 600 high, a 40 pixel
    // title needs 50 / 600 = 0.083, so the height drops from 0.895 to 0.887. The floor of 0.2
    // keeps some picture visible under a very long title.
    pos[3] = std::max(0.2, std::min(pos[3], 1 - pos[1] - room));
    gfx::set(ax, "Position", pos);
}

// The rectangle given by the region's `ul` and `lr`, as four lines along its edges.
void outline(gfx::Handle ax, const RoiCorners& r, Rgb colour) {
    // Only two corners are used, so a region whose corners were adjusted out of square appears as
    // the upright box between them.
    const double x0 = r.ul[0], y0 = r.ul[1], x1 = r.lr[0], y1 = r.lr[1];
    const gfx::Options style{{"Color", colour}, {"LineWidth", 1}};
    gfx::line(ax, {x0, x1}, {y0, y0}, style);
    gfx::line(ax, {x1, x1}, {y0, y1}, style);
    gfx::line(ax, {x1, x0}, {y1, y1}, style);
    gfx::line(ax, {x0, x0}, {y1, y0}, style);
}

// One pass's picture: the image, the regions chosen earlier in blue, and the title.
void draw_pass(const Window& win, gfx::Handle ax, const DisplayCopy& copy,
               const std::vector<RoiCorners>& earlier, double dfz, const std::array<std::string, 2>& title) {
    gfx::make_current(ax);
    show_display_copy(ax, copy);
    gfx::set(ax, {{"FontSize", dfz}, {"XTick", std::vector<double>{}}, {"YTick", std::vector<double>{}}});
    gfx::axis(ax, "image");
    for (const RoiCorners& r : earlier) outline(ax, r, kEarlierColour);
    fitted_title(ax, title[0] + "\n" + title[1], dfz, win);
}

// A data coordinate rounded to a whole pixel, halves away from zero; no number at all counts
// as far outside.
double whole_pixel(double v) { return std::isfinite(v) ? round_half_away(v) : -1e9; }

}  // namespace

std::array<int, 2> selection_window_size(int width, int height, ScreenSize screen) {
    const double widratio = double(width) / (screen.width - 8);
    const double htratio = double(height) / (screen.height - 79);
    // A 6000 x 4000 image on a 1920 x 1080 screen has ratios 3.138 and 3.996, so the scale is 0.96
    // / 3.996 = 0.240 and the window 1441 x 961. The minimums apply to each side separately, so a
    // small image can get a window of another shape: 300 x 300 gives 600 x 440.
    const double rmul =
        widratio < 0.96 && htratio < 0.96 ? 1.0 : std::min(0.96 / widratio, 0.96 / htratio);
    return {std::max(static_cast<int>(round_half_away(width * rmul)), 600),
            std::max(static_cast<int>(round_half_away(height * rmul)), 440)};
}

double selection_font_size() {
    return default_text_font_size() + (screen_size()[3] > 1024 ? 2 : 0);
}

std::array<std::string, 2> selection_title(const std::string& display_name, const std::string& rmsg,
                                           const std::string& filename, int width, int height) {
    std::string line1 = "Select " + display_name + " ROI by clicking & dragging, or click outside image";
    // The message is joined without a separator, so it must bring its own trailing blanks. One
    // shorter than two characters counts as none.
    if (rmsg.size() >= 2) line1 = rmsg + "PLEASE TRY AGAIN:  " + line1;
    return {line1, filename + ": " + num2str_sig(width, 4) + "x" + num2str_sig(height, 4) + " pixels"};
}

std::string selected_title(const RoiCorners& region, int width, int height) {
    return "Selected area: " + num2str_sig(x_sel(region), 4) + "x" + num2str_sig(y_sel(region), 4) +
           " of " + std::to_string(width) + "x" + std::to_string(height) + " outlined in red";
}

DraggedRegion dragged_region(std::array<double, 2> from, std::array<double, 2> to, int width, int height) {
    // Sorting the ends lets the user drag in any direction: the first corner is the top left one
    // whichever way the pointer moved.
    const double x1 = std::min(whole_pixel(from[0]), whole_pixel(to[0]));
    const double x2 = std::max(whole_pixel(from[0]), whole_pixel(to[0]));
    const double y1 = std::min(whole_pixel(from[1]), whole_pixel(to[1]));
    const double y2 = std::max(whole_pixel(from[1]), whole_pixel(to[1]));
    auto outside = [&](double x, double y) { return x < 1 || x > width || y < 1 || y > height; };
    // Only the corners are tested, not whether the rectangle meets the image. In a 100 x 100 image
    // a drag from (-10, 40) to (110, 60) crosses the picture, yet all its corners are outside, so
    // it too selects the whole image.
    if (outside(x1, y1) && outside(x2, y2) && outside(x1, y2) && outside(x2, y1))
        return {whole_image(width, height), 0};
    // Each end clamped on its own; a band dragged beside the image keeps its far edge at the
    // image's edge.
    auto clamp_x = [&](double x) { return static_cast<int>(std::clamp(x, 1.0, double(width))); };
    auto clamp_y = [&](double y) { return static_cast<int>(std::clamp(y, 1.0, double(height))); };
    return {axis_aligned({clamp_x(x1), clamp_y(y1)}, {clamp_x(x2), clamp_y(y2)}), 1};
}

ColorArray crop_region(const ImageArray& im, const RoiCorners& region, double imdiv) {
    const int w = x_sel(region), h = y_sel(region), k = im.chans();
    if (im.empty() || w < 1 || h < 1) return {};
    ColorArray out = unfilled(h, w, k);  // every row written below
    const double scale = 1.0 / imdiv;
    auto copy_rows = [&](const auto& a) {
        parallel_parts(h, 16, [&](int first, int end) {
            for (int r = first; r < end; ++r) {
                // Region corners are 1-based and array indices 0-based. Nothing here checks
                // bounds, so the region must lie within the image, as dragged_region ensures by
                // clamping.
                const auto* src = &a.data[a.index(region.ul[1] - 1 + r, region.ul[0] - 1, 0)];
                double* dst = &out.data[out.index(r, 0, 0)];
                // The planes of a pixel lie next to each other, so one run of w * k samples covers
                // a whole row of the region.
                for (size_t i = 0, n = static_cast<size_t>(w) * k; i < n; ++i) dst[i] = src[i] * scale;
            }
        });
    };
    if (im.is16())
        copy_rows(im.u16);
    else
        copy_rows(im.u8);
    return out;
}

bool printest_aspect_ok(const RoiCorners& region) {
    // A region 1000 wide and 1500 high gives 1.5 and passes; a square one gives 1.0 and is
    // refused.
    const double asprat = double(y_sel(region)) / x_sel(region);
    return asprat > 1.39 && asprat < 1.69;
}

std::string bad_aspect_message(const RoiCorners& region) {
    const double asprat = double(y_sel(region)) / x_sel(region);
    return kBadAspectMessage + format_number("%.3f", asprat) +
           " (height over width), wanted more than 1.39 and less than 1.69.  ";
}

std::string print_test_help_page() { return help_page_path("print_test.html"); }

namespace {

// The answer of a region dialog, as the selection reads it.
struct DialogOutcome {
    // Accepted is the default, so an answer that is neither a cancel nor a "no" counts as
    // acceptance.
    enum class Kind { Accepted, Refused, Cancelled } kind = Kind::Accepted;
    std::string roi_action;
    RoiCorners region;
};

}  // namespace

bool edges_crossed(const RoiCorners& c) {
    // Comparing `ul` with `lr` alone would not do, because the corners can move separately and one
    // side may cross while the diagonal is still in order. Equal coordinates do not count as
    // crossed.
    return c.lr[0] < c.ul[0] || c.lr[1] < c.ul[1] || c.ur[0] < c.ul[0] || c.lr[0] < c.ll[0] ||
           c.ll[1] < c.ul[1] || c.lr[1] < c.ur[1];
}

RoiSelection getroim(const ImageArray& array, const std::string& filename, const std::string& rmsg_in,
                     const std::string& progm, double imdiv, const std::string& file_ini, double fillf,
                     double distort) {
    RoiSelection out;
    out.fillf = fillf;
    out.distort = distort;
    const double dfz = selection_font_size();
    const int W = array.cols(), H = array.rows();
    // Set before the first return, so that `coord` holds a row even when no region is ever chosen.
    out.coord = {whole_image(W, H)};
    if (array.empty()) {
        // An image without pixels is reported as a cancel, and no window is opened.
        out.hfigr = {kRoiCancelled, kRoiWindowClosed};
        return out;
    }
    const ChartType type = chart_type(progm);
    const bool printest = type.group == ChartGroup::PrintTest;
    const std::string display_name = printest ? "printest" : type.display;
    const Position screen = screen_size();
    const std::array<int, 2> wanted = selection_window_size(W, H, {int(screen[2]), int(screen[3])});
    const WindowPos pos = figposition(wanted[0], wanted[1]);
    const RegionDialogs dialogs = region_dialogs();
    // The dialogs are modal: the caller's image outlives them, so they share it uncopied.
    const std::shared_ptr<const ImageArray> shared(&array, [](const ImageArray*) {});

    std::string rmsg = rmsg_in;
    std::string im_example, helpurl;
    // roi_sel tells whether the latest region passed, roi_another whether the user wants one more.
    // nroi is the 1-based number of the region in progress and grows only when one is accepted and
    // another is wanted.
    int roi_sel = 0, roi_another = 0;
    int nroi = 1;
    std::vector<RoiCorners> accepted;  // regions 1..nroi-1

    Window win;
    // A failure (an allocation on a large image) leaves no window behind.
    const OnFailure close_window([&win] {
        if (win) win.destroy();
    });
    gfx::Handle ax;
    DisplayCopy copy;
    // Crops of regions accepted earlier are dropped as well, but `coord` keeps its rows, the last
    // being the region just tried.
    auto cancel = [&] {
        if (win) win.destroy();
        out.hfigr = {kRoiCancelled, kRoiWindowClosed};
        out.im_crop.clear();
        return out;
    };

    // The region dialog of the chart type on the dragged region, its answer read.
    auto ask_dialog = [&](const RoiCorners& dragged) {
        DialogOutcome o;
        if (type.dialog == RegionDialogKind::Confirm) {
            // The confirmation dialog hands back two corners only, so the region is rebuilt as an
            // upright rectangle. The fill factor is passed in but not read back.
            const RoiSelectviewResult r = dialogs.roi_selectview(dragged.ul, dragged.lr, shared, progm, out.fillf, file_ini);
            o.roi_action = r.roi_action;
            o.region = axis_aligned(r.ul, r.lr);
        } else {
            const RoiSelectcornersResult r = dialogs.roi_selectcorners(dragged, shared, progm, out.fillf, file_ini, out.distort);
            o.roi_action = r.roi_action;
            o.region = r.corners();
            // Taken over whatever the answer was, so after a "no" the dialog opens on the next
            // drag with the values the user had already set.
            out.fillf = r.fillf;
            out.distort = r.distort;
        }
        // Only the first letters are compared, without regard to case, so "Cancel" and "Cancelled"
        // both match, and so does any answer beginning with "no".
        if (strncmpi(o.roi_action, "cance", 5)) {
            o.kind = DialogOutcome::Kind::Cancelled;
        } else if (strncmpi(o.roi_action, "no", 2)) {
            o.kind = DialogOutcome::Kind::Refused;
        } else {
            if (strcmpi(o.roi_action, "yes, continue in express mode")) out.expressrun = 1;
            // The buttons let edges cross; such a region has no inside to measure.
            if (edges_crossed(o.region)) {
                log_line("Region refused: its edges were moved past each other");
                o.kind = DialogOutcome::Kind::Refused;
            }
        }
        return o;
    };

    while (roi_sel == 0 || roi_another == 1) {
        // True on the first pass; later passes reuse the figure and the reduced picture, so the
        // full image is not averaged again for every drag.
        if (!win) {
            win = open_figure_window({pos.left, pos.bottom, pos.width, pos.height}, "Entire image");
            ax = gfx::axes(figure_of(win));
            // A copy no larger than the axes' share of the window.
            copy = display_copy(array, std::max(1, int(kAxesPosition[2] * pos.width)),
                                std::max(1, int(kAxesPosition[3] * pos.height)));
        }
        gfx::set_current_figure(figure_of(win));
        draw_pass(win, ax, copy, accepted, dfz, selection_title(display_name, rmsg, filename, W, H));
        drawnow();

        const RegionGesture g = read_region(win);
        if (g.kind == RegionGesture::Kind::OtherWindow) {
            out.hfigr = {kRoiElsewhere, kRoiWindowClosed};
            out.im_crop.clear();
            // The window goes to the caller undestroyed, who then has to close it.
            out.window = win;
            return out;
        }
        // Closing the window while it waits gives up the selection.
        if (g.kind == RegionGesture::Kind::Closed || !win) return cancel();

        const DraggedRegion d = dragged_region(g.from, g.to, W, H);
        RoiCorners region = d.corners;
        // Resizing to nroi keeps the rows of accepted regions and lets a repeated drag overwrite
        // the refused one in the last row.
        out.coord.resize(nroi);
        out.coord[nroi - 1] = region;
        out.im_crop.resize(nroi);
        // The entry exists even when no crop will be cut, so im_crop and coord keep the same
        // length and index for every region.
        out.im_crop[nroi - 1] = ColorArray();
        ColorArray crop;  // the region's crop once a test has cut it
        std::string roi_action;
        roi_sel = 0;
        if (printest) {
            // The rule also applies to a click outside: the whole image passes only if its own
            // shape fits.
            roi_sel = printest_aspect_ok(region) ? 1 : 0;
            if (!roi_sel) {
                const int xs = x_sel(region), ys = y_sel(region);
                log_line("y_sel= " + num2str(ys) + ";  x_sel= " + num2str(xs) +
                         ";  asprat= " + num2str(double(ys) / xs));
                rmsg = bad_aspect_message(region);
            }
            im_example = kPrintTestExample;
            helpurl = print_test_help_page();
        } else {
            // Read anew on each pass, so a change to the file between two drags takes effect on
            // the next one.
            const RegionSettings settings = read_region_settings(file_ini);
            if (type.dialog != RegionDialogKind::None) {
                if (type.step_chart_first) {
                    StepChartParams sfrin;
                    sfrin.autopatch = settings.autopatch;
                    sfrin.chart_value = 2;
                    // Only the answer is used here; the settings structure is local and ends with
                    // this block. A cancel ends the whole selection before the corner dialog
                    // appears.
                    if (dialogs.multi_step_params(sfrin).answer == "Cancel") return cancel();
                }
                const DialogOutcome o = ask_dialog(region);
                roi_action = o.roi_action;
                if (o.kind == DialogOutcome::Kind::Cancelled) return cancel();
                if (o.kind == DialogOutcome::Kind::Refused) {
                    rmsg = kSelectionRejected;
                    // roi_sel is still 0, so the loop goes on whatever roi_another holds, and nroi
                    // is unchanged. The retry dialog is skipped, since the user has just answered
                    // one.
                    continue;  // straight to the next drag
                }
                // From here on the dialog's corners replace the dragged ones: tests, outline and
                // crop all use the adjusted region.
                region = o.region;
                out.coord[nroi - 1] = region;
                roi_sel = 1;
                if (type.group == ChartGroup::Sfr) {
                    // The size test needs only the two sides, so it runs first and an unsuitable
                    // size is refused without cutting a crop.
                    const SizeVerdict size = sfr_size_test(x_sel(region), y_sel(region), settings.SFRROI_filt);
                    rmsg = size.rmsg;
                    if (!size.pass) roi_sel = 0;
                    if (roi_sel) {
                        crop = crop_region(array, region, imdiv);
                        if (!sfr_edge_tests(crop, settings.SFRROI_filt)) roi_sel = 0;
                    }
                    if (!roi_sel) {
                        // Replaces the size test's own message too, so the next title and the
                        // retry dialog show this general text whichever test failed.
                        rmsg = kSfrUnsuitable;
                        helpurl = sfr_help_page();
                        im_example = kSfrExample;
                    }
                } else if (type.star) {
                    if (!star_test(x_sel(region), y_sel(region)).pass) {
                        roi_sel = 0;
                        rmsg = kStarUnsuitable;
                        helpurl = star_help_page();
                        im_example = kSfrExample;
                    }
                }
            } else if (type.group == ChartGroup::GreyStep || type.group == ChartGroup::Mote) {
                roi_sel = 1;
            } else {
                // roi_sel stays 0 for every drag, so the loop can end only by a cancel, by closing
                // the window or by input in another window.
                log_line("Whoops! bad program name: " + progm);
                im_example.clear();
                helpurl = index_help_page();
            }
        }
        // Cleared only after the tests, so that an earlier request for another region does not
        // keep the loop running once this one passes.
        roi_another = 0;

        if (roi_sel == 1) {
            gfx::set_current_figure(figure_of(win));
            fitted_title(ax, selected_title(region, W, H), dfz, win);
            for (const RoiCorners& r : accepted) outline(ax, r, kEarlierColour);
            outline(ax, region, kAcceptedColour);
            // The SFR path has already cut its crop for the edge tests and hands it over by move;
            // the other types that return pixels cut theirs now. For types without a crop the
            // empty entry made above remains.
            if (type.crop) out.im_crop[nroi - 1] = crop.empty() ? crop_region(array, region, imdiv) : std::move(crop);
        }
        // A whole-image choice skips this block: accepted, it ends the selection; refused, it
        // leads straight back to the drag without the retry dialog.
        if (d.consel == 1) {
            if (roi_sel == 1 && type.dialog != RegionDialogKind::None) {
                const std::string answer = lower(roi_action);
                if (answer == "yes, select another region") {
                    // The region is added and nroi raised together, which keeps `accepted` one
                    // shorter than nroi. The next pass draws this region in blue.
                    accepted.push_back(region);
                    roi_another = 1;
                    ++nroi;
                } else if (answer == "yes, continue in express mode") {
                    out.expressrun = 1;
                } else if (answer != "yes, continue") {
                    // An unknown answer is only logged; the region has already passed, so it is
                    // kept and the loop ends.
                    log_line("Whoops! " + roi_action);
                }
            } else if (roi_sel == 0) {
                // Any answer but "cancel" starts a new pass, with rmsg still set so that the title
                // repeats the reason.
                const std::string answer = dialogs.roi_try_again(rmsg, im_example, helpurl);
                if (strcmpi(answer, "cancel")) return cancel();
            }
        }
    }
    if (win) win.destroy();
    out.hfigr = {kRoiWindowClosed, kRoiWindowClosed};
    return out;
}

}  // namespace cw
