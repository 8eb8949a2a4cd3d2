/*
 * Fits the main window's shared sliders, pop-ups, check boxes and buttons to the plot type about
 * to be drawn. checked_plot_choices brings the plot type and the options it uses into the range of
 * their lists; set_plot_controls relies on such values, first resets the shared controls and then
 * turns on those the type needs. One control serves several plot types, so its caption, list and
 * value are written anew for each. Both functions work on a copy of the state, so corrected fields
 * reach the caller only through the returned record, while the controls themselves change at once.
 */
#include "plot/plot_controls.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "plot/pseudo_colormaps.h"
#include "state/choices.h"

namespace cw {

namespace {

// The order of each list is part of its meaning: an option field holds the 1-based entry number,
// which is also read as an enumerator such as GamutRendering. Moving or inserting an entry means
// changing the enumeration with it.
const std::vector<std::string> k3dList = {
    "Low res wireframe/flat",  "High res wireframe/flat", "Low res wireframe/smooth",
    "High res wireframe/smooth", "No wireframe/flat",     "No wireframe/smooth"};
const std::vector<std::string> kMarkerList = {"View markers", "No markers"};
const std::vector<std::string> kViewList = {"Light view", "Dark view", "Light view, no markers",
                                            "Dark view, no markers"};
// Runs in step with DiffMap: `difplt` = 9 is both "Delta-L*" here and DiffMap::DeltaL.
const std::vector<std::string> kDeltaList = {
    "Delta-E*ab",     "Delta-C*ab",   "Delta-E*94",           "Delta-C*94",
    "Delta-E*CMC",    "Delta-C*CMC",  "Delta-E 00",           "Delta-C 00",
    "Delta-L*",       "Delta-Chroma", "Delta-|Hue distance|", "Delta-Hue angle",
    "L* (input)",     "L* (output)",  "Chroma (input)",       "Chroma (output)"};
// Copies the 16 Delta entries and adds six, so "Input > Monitor" is entry 17 and the last is 22.
// It must stay below kDeltaList, since objects in one source file are initialised in the order of
// their definition.
const std::vector<std::string> kImageList = [] {
    std::vector<std::string> l = kDeltaList;
    for (const char* s : {"Input > Monitor", "Output > Monitor", "Input 3D cluster",
                          "Output 3D Cluster", "Input-Output 3D Vectors", "Output-Input 3D Vectors"})
        l.push_back(s);
    return l;
}();
const std::vector<std::string> kChromaList = {"Lightened view", "Normal (saturated) view",
                                              "Lightened/gamut boundaries",
                                              "Normal/gamut boundaries"};
const std::vector<std::string> kContourList = {
    "Hue (H) coutours  S=1",   "Saturation (S) coutours  S=1",   "Lightness (L) coutours  S=1",
    "Hue (H) coutours  L=0.5", "Saturation (S) coutours  L=0.5", "Lightness (L) coutours  L=0.5"};
const std::vector<std::string> kToneList = {"Density vs Log Pixels", "Output vs Input Density",
                                            "Output vs Input Luminance",
                                            "Output vs Input L* a* b* c*"};
const std::vector<std::string> kHlViewList = {"2D HL (HSL) axes", "3D HL (HSL) axes",
                                              "2D H*L* axes", "3D H*L* axes"};
const std::vector<std::string> kGamutDisplayList = {"Vectors only", "Input wireframe",
                                                    "Output wireframe"};
const std::vector<std::string> kColourMapList = {"WYRMBK color map", "WYGCBK color map",
                                                 "Jet color map", "Grayscale color map"};
// A lasting object, because pltres_list returns a reference even for a plot type without options.
const std::vector<std::string> kNone;

std::string two_digits(double v) { return num2str_sig(v, 2); }

// An option field back to entry 1 when it names no entry of its list (the start-up takes a
// stored one the same way).
void check_option(int& field, int entries, const std::string& name) {
    // Entry numbers start at 1, so 0 is refused like a negative number or one past the end.
    if (field >= 1 && field <= entries) return;
    log_line(name + " = " + std::to_string(field) + " is out of range 1 to " + std::to_string(entries) + ": " +
             name + " = 1 is used");
    field = 1;
}
// The same for a list that ends with the entry `last`.
template <Choice E>
void check_option(int& field, E last, const std::string& name) {
    // The number of the last enumerator serves as the count, which holds only while the
    // enumeration runs from 1 without gaps.
    check_option(field, to_int(last), name);
}

// Enables the menu, because an earlier plot type may have left it off, and writes the list before
// the value, so that the value selects from the new list and not from the previous one.
void popup(Control c, const std::vector<std::string>& list, int value) {
    c.set_enable("on");
    c.set_string(list);
    c.set_value(value);
}

// The saturation slider's label and colours: neutral at the neutral point, else highlighted.
void sat_look(const MainWindowState& h, bool highlighted) {
    h["slider_sat"].set_background_color(highlighted ? Rgb{1, 0.8, 0.8} : Rgb{0.9, 0.9, 0.9});
    h["text_sat"].set_foreground_color(highlighted ? Rgb{0.6, 0, 0} : Rgb{0, 0, 0});
    h["text_sat"].set_font_weight(highlighted ? "bold" : "normal");
}

void sat_slider(const MainWindowState& h, double lo, double hi, SliderStep step, double value,
                const std::string& label) {
    Control s = h["slider_sat"];
    s.set_enable("on");
    s.set_min(lo);
    s.set_max(hi);
    s.set_slider_step(step);
    s.set_value(value);
    h["text_sat"].set_string(label);
    h["text_satvar"].set_string(two_digits(value));
    for (const char* tag : {"slider_sat", "text_sat", "text_satvar"}) h[tag].set_visible(true);
}

void satvar_slider(const MainWindowState& h) {
    sat_slider(h, 0, 1, {0.05, 0.25}, h.satvar, "Saturation");
    // Full saturation, 1, is the neutral point; a value above 0.99, such as 0.995, still counts as
    // neutral.
    sat_look(h, h.satvar <= 0.99);
}

// The transparency slider as a lightness or a transparency control; the slider is enabled,
// since an earlier image display may have left it disabled.
void transp_slider(const MainWindowState& h, double value, const std::string& tooltip,
                   const std::string& readout) {
    // Unlike sat_slider, this leaves the slider's limits alone, so `value` has to suit the range
    // it already has.
    Control s = h["slider_transp"];
    s.set_visible(true);
    s.set_enable("on");
    s.set_value(value);
    s.set_tooltip_string(tooltip);
    h["text_transp"].set_visible(true);
    h["text_transp"].set_enable("on");
    h["text_transp"].set_string(readout);
}

void vector_slider(const MainWindowState& h, double value) {
    h["slider_vector"].set_enable("on");
    h["slider_vector"].set_visible(true);
    h["slider_vector"].set_value(value);
    h["text_vector"].set_visible(true);
    // Rounded to hundredths before formatting: 0.0456 gives 4.56, then 5, and is passed on as
    // 0.05.
    h["text_vector"].set_string("Vectors " + two_digits(round_half_away(value * 100) / 100));
}

// The same check box stands for lighting, the image probe, spectrum wavelengths or difference
// contours, so value, caption and tooltip have to be changed together.
void light_box(const MainWindowState& h, int value, const std::string& caption,
               const std::string& tooltip) {
    Control c = h["check_light"];
    c.set_visible(true);
    c.set_value(value);
    c.set_string(caption);
    c.set_tooltip_string(tooltip);
}

void reset_view_button(const MainWindowState& h) {
    h["pushbutton_resv"].set_enable("on");
    h["pushbutton_resv"].set_string("Reset view");
    h["pushbutton_topv"].set_enable("on");
    // The top-view button's caption is its state: "Last view" only while the view about to be
    // drawn is the one from above (another 3-D plot or a rescale may draw another view).
    const bool hl = plot_type(h.pltype) == PlotType::HueLightnessDifferences;
    // The hue-lightness plot keeps its own pair of view angles. The comparison is exact: an
    // elevation of 89.9 still offers "Top view".
    const bool from_above = (hl ? h.HL_azim : h.azim) == 0 && (hl ? h.HL_elev : h.elev) == 90;
    h["pushbutton_topv"].set_string(from_above ? "Last view" : "Top view");
}

void light_for_solids(const MainWindowState& h) {
    light_box(h, h.radio_ltsave, "Light", "Lighting on solid 3D image");
}

}  // namespace

// set_plot_controls names the same lists itself when it fills the menu, so a change of list for a
// plot type has to be made in both places.
const std::vector<std::string>& pltres_list(int pltype) {
    using enum PlotType;
    switch (plot_type(pltype)) {
        case Gamut3dLab:
        case Gamut3dInOut: return k3dList;
        case AbGamutLSteps: return kMarkerList;
        case AbGamutMapHslL: return kViewList;
        case AbDifferenceMap:
        case HueLightnessDifferences: return kDeltaList;
        case XyDiagram:
        case UvDiagram: return kChromaList;
        case HslContourMaps: return kContourList;
        case GrayToneReproduction: return kToneList;
        case Image:
        case ColourChart: return kImageList;
        default: return kNone;
    }
}
const std::vector<std::string>& hl_view_list() { return kHlViewList; }
const std::vector<std::string>& gamut_display_list() { return kGamutDisplayList; }
const std::vector<std::string>& colour_map_list() { return kColourMapList; }

// Only the options that this plot type reads are checked; a bad value in another type's field
// stays until that type is chosen.
MainWindowState checked_plot_choices(MainWindowState h, int pltype) {
    using enum PlotType;
    if (pltype < to_int(Gamut3dLab) || pltype > kPlotTypes) {
        log_line("Plot type " + std::to_string(pltype) + " is out of range 1 to " + std::to_string(kPlotTypes) +
                 ": plot type 1 is drawn");
        pltype = to_int(Gamut3dLab);
        // The menu is moved as well, so that it shows the type that is really drawn.
        h["popupmenu_pltype"].set_value(pltype);
    }
    h.pltype = pltype;
    switch (plot_type(pltype)) {
        case Gamut3dLab:
        case Gamut3dInOut: check_option(h.pltres, GamutRendering::NoWireframeSmooth, "pltres"); break;
        case AbGamutLSteps: check_option(h.lab2dg, AbMarkers::NoMarkers, "lab2dg"); break;
        case AbGamutMapHslL: check_option(h.lab2dv, AbView::DarkViewNoMarkers, "lab2dv"); break;
        case AbDifferenceMap:
        case HueLightnessDifferences:
            // Checked against the longer image list for these two types too, so 17 to 22 pass
            // here. set_plot_controls then turns them into entry 1, since the Delta list ends at
            // 16.
            check_option(h.difplt, DiffMap::OutputInputVectors, "difplt");
            if (plot_type(pltype) == HueLightnessDifferences)
                check_option(h.HLview, HlView::HlStarAxes3d, "HLview");
            break;
        case XyDiagram:
        case UvDiagram: check_option(h.xycolor, ChromaView::NormalGamutBoundaries, "xycolor"); break;
        case HslContourMaps: check_option(h.hslplot, HslContour::LightnessL05, "hslplot"); break;
        case GrayToneReproduction: check_option(h.bwplot, ToneCurve::OutputVsInputLabc, "bwplot"); break;
        case Image:
        case ColourChart:
            check_option(h.difplt, DiffMap::OutputInputVectors, "difplt");
            // `difplt` has to be corrected first, because it decides whether the second menu
            // offers gamut displays or colour maps, and so which field is checked.
            if (display_3d(diff_map(h.difplt)))
                check_option(h.gamdisp, GamutDisplay::OutputWireframe, "gamdisp");
            else
                check_option(h.colormap, kGray, "colormap");
            break;
        default: break;
    }
    return h;
}

void no_drawing_controls(const MainWindowState& h) {
    // Released before it is hidden, so that it does not stay pressed out of sight.
    h["toggle_autorotate"].set_value(0);
    h["toggle_autorotate"].set_visible(false);
    for (const char* tag : {"pushbutton_topv", "pushbutton_resv", "pushbutton_resc"}) h[tag].set_enable("off");
    // Nothing is seen from above: the button offers the top view again.
    h["pushbutton_topv"].set_string("Top view");
    h["check_light"].set_visible(false);
    // Nothing for the sliders and the option list to act on: the next drawing gives them back.
    for (const char* tag : {"slider_transp", "slider_vector", "slider_sat", "popupmenu_pltres"})
        h[tag].set_enable("off");
}

// The order matters: the resets come first, the branch for the plot type then brings back what it
// needs, and the lightness slider of types 4 and 5 comes last because it changes the caption and
// state of a button that the reset has just set. The returned record may differ from the argument
// in `difplt` and `satvar`.
MainWindowState set_plot_controls(MainWindowState h) {
    using enum PlotType;
    const PlotType t = plot_type(h.pltype);
    // With a print test on, types 1, 4, 5 and 6 skip their saturation or lightness slider, which
    // then stays hidden from the common reset.
    const bool print_test = h.printest.on != 0;

    // 1. Common reset.
    for (const char* tag : {"slider_sat", "text_sat", "text_satvar", "text_vol"})
        h[tag].set_visible(false);
    // The hue-lightness plot is left out because its own branch below shows the menu and shows or
    // hides the invert box.
    if (t != HueLightnessDifferences) {
        h["popupmenu_HL"].set_visible(false);
        h["checkbox_HLinvert"].set_visible(false);
    }
    // Depends on the order of the PlotType enumerators: the types before XyDiagram and the two
    // picture types can be rescaled.
    h["pushbutton_resc"].set_enable(t < XyDiagram || image_plot(t) ? "on" : "off");

    // 2. Everything that only the 3-D gamut views use.
    if (t > Gamut3dInOut) {
        h["pushbutton_resv"].set_enable("off");
        h["pushbutton_resv"].set_string("Reset view");  // not the caption of types 4 and 5
        h["pushbutton_topv"].set_enable("off");
        for (const char* tag : {"text_transp", "slider_transp", "text_vector", "check_light"})
            h[tag].set_visible(false);
        h["slider_vector"].set_enable("off");
        h["slider_vector"].set_visible(false);
        // Stays off unless a branch below calls popup for it.
        h["popupmenu_pltres"].set_enable("off");
        h["pushbutton_axis3d"].set_visible(false);
    }

    if (gamut_3d(t)) {
        if (h.vol) h["text_vol"].set_visible(true);
        reset_view_button(h);
        // The slider shows the complement of the field: `transp` = 0.7 puts it at 0.3. Code that
        // reads the slider has to turn the value round again.
        transp_slider(h, 1 - h.transp, "Wireframe transparency",
                      "Transparency " + two_digits(1 - h.transp));
        // Without a wireframe there is nothing to make transparent. This has to follow
        // transp_slider, which shows both controls.
        if (gamut_rendering(h.pltres) == GamutRendering::NoWireframeFlat ||
            gamut_rendering(h.pltres) == GamutRendering::NoWireframeSmooth) {
            h["slider_transp"].set_visible(false);
            h["text_transp"].set_visible(false);
        }
        vector_slider(h, h.vector);
        light_for_solids(h);
        popup(h["popupmenu_pltres"], k3dList, h.pltres);
        h["pushbutton_axis3d"].set_visible(true);
        if (t == Gamut3dLab && !print_test) satvar_slider(h);
    } else if (t == AbGamutLSteps || t == AbGamutMapHslL) {
        const bool steps = t == AbGamutLSteps;
        // These types use `vectab` where the 3-D views use `vector`, so each group keeps its own
        // setting although they share the slider. The call also undoes the hiding and disabling
        // above.
        vector_slider(h, h.vectab);
        popup(h["popupmenu_pltres"], steps ? kMarkerList : kViewList, steps ? h.lab2dg : h.lab2dv);
    } else if (t == AbDifferenceMap || t == HueLightnessDifferences || image_plot(t)) {
        const bool image = image_plot(t);
        // The Delta list lacks the image list's last entries.
        if (!image && diff_map(h.difplt) > DiffMap::ChromaOutput)
            h.difplt = to_int(DiffMap::DeltaEab);
        if (t == HueLightnessDifferences) {
            if (!print_test) {
                // `satvar` is shared with sliders that go down to 0, but this one starts at 0.05;
                // a stored 0 would lie outside its range.
                h.satvar = std::max(h.satvar, 0.05);
                // 1/19 and 5/19 of the 0.95 range are 0.05 and 0.25, the same distances as on the
                // 0 to 1 slider.
                sat_slider(h, 0.05, 1, {1.0 / 19, 5.0 / 19}, h.satvar, "Saturation");
                sat_look(h, h.satvar <= 0.99);
            }
            // Here the slider shows the field itself, not its complement as for transparency.
            transp_slider(h, h.hslight, "Background image lightness",
                          "Image lightness " + two_digits(h.hslight));
            Control hl = h["popupmenu_HL"];
            hl.set_visible(true);
            popup(hl, kHlViewList, h.HLview);
            hl.set_tooltip_string("Select 3D/2D, H-L/H*L* display");
            if (hl_3d(hl_view_of(h.HLview))) {
                Control inv = h["checkbox_HLinvert"];
                inv.set_visible(true);
                // Enabled explicitly, since a monitor view of a picture may have left the box off.
                inv.set_enable("on");
                inv.set_value(h.HLinvert);
                inv.set_tooltip_string("Invert display");
                light_for_solids(h);
                reset_view_button(h);
            } else {
                // Needed when the user goes from a 3-D to a 2-D display, because the common reset
                // skips this plot type.
                h["checkbox_HLinvert"].set_visible(false);
            }
        } else if (image && display_3d(diff_map(h.difplt))) {
            // The menu that selects axes for the hue-lightness plot selects the gamut display here
            // and the colour map for flat pictures, so its list and tooltip are both replaced.
            Control hl = h["popupmenu_HL"];
            hl.set_visible(true);
            popup(hl, kGamutDisplayList, h.gamdisp);
            hl.set_tooltip_string("Color space gamut display");
            reset_view_button(h);
            h["pushbutton_axis3d"].set_visible(true);
            transp_slider(h, 1 - h.transimg, "Wireframe transparency",
                          "Transparency " + two_digits(1 - h.transimg));
            const bool output_wire = gamut_display(h.gamdisp) == GamutDisplay::OutputWireframe;
            const char* on = output_wire ? "on" : "off";
            // Comes after transp_slider, which enables both controls. They stay visible but
            // inactive unless the output wireframe is chosen.
            h["slider_transp"].set_enable(on);
            h["text_transp"].set_enable(on);
        } else if (image) {
            Control hl = h["popupmenu_HL"];
            hl.set_visible(true);
            popup(hl, kColourMapList, h.colormap);
            hl.set_tooltip_string("Select color map for pseudocolor display");
            Control inv = h["checkbox_HLinvert"];
            inv.set_visible(true);
            inv.set_value(h.cmapinv);
            // The monitor views show the picture's own colours: no colour map to choose.
            const DiffMap d = diff_map(h.difplt);
            const char* maps = d == DiffMap::InputMonitor || d == DiffMap::OutputMonitor ? "off" : "on";
            // Has to follow popup, which always enables the menu.
            hl.set_enable(maps);
            inv.set_enable(maps);
            inv.set_tooltip_string("Invert color map");
            light_box(h, h.probeim, "Probe",
                      "Probe the image. Click outside the image to turn probe off");
        }
        // Reads `difplt` after the correction above, so the number lies within whichever list is
        // shown.
        popup(h["popupmenu_pltres"], image ? kImageList : kDeltaList, h.difplt);
    } else if (chromaticity_plot(t)) {
        light_box(h, h.xybdry, "Wavelth", "Display wavelengths at spectrum boundary");
        popup(h["popupmenu_pltres"], kChromaList, h.xycolor);
    } else if (t == HslContourMaps) {
        light_box(h, h.hsldelta, "Delta", "Display difference contours");
        // `hslight` is also the background lightness of the hue-lightness plot, so a setting made
        // in one appears in the other.
        transp_slider(h, h.hslight, "HSL image lightness", "Image lightness " + two_digits(h.hslight));
        popup(h["popupmenu_pltres"], kContourList, h.hslplot);
    } else if (t == GrayToneReproduction) {
        // The other tone curves leave the saturation slider hidden, as the common reset left it.
        if (tone_curve(h.bwplot) == ToneCurve::OutputVsInputLabc) satvar_slider(h);
        popup(h["popupmenu_pltres"], kToneList, h.bwplot);
    }

    // Types 4 and 5: the slider shows the lightness of their zone.
    if ((t == AbGamutMapHslL || t == AbDifferenceMap) && !print_test) {
        // 1/18 and 1/6 of the 0.9 range are lightness steps of 0.05 and 0.15.
        sat_slider(h, 0.05, 0.95, {1.0 / 18, 1.0 / 6}, h.lightvar, "HSL Lightness (L)");
        h["pushbutton_resv"].set_string("Reset L=0.5");
        // A small tolerance around the neutral 0.5: 0.504 counts as unmoved, 0.51 as moved.
        // Unmoved, the reset button keeps the disabled state it was given above.
        const bool moved = std::abs(h.lightvar - 0.5) > 0.005;
        if (moved) h["pushbutton_resv"].set_enable("on");
        sat_look(h, moved);
    }
    return h;
}

}  // namespace cw
