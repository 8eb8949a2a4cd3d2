#include "main_window/target.h"

#include <cmath>

#include "colour/hsl.h"
#include "main_window/flows.h"
#include "main_window/record_io.h"
#include "platform/core/numfmt.h"
#include "plot/bigplot.h"

namespace cw {

namespace {

constexpr Rgb kNeutralSlider{0.9, 0.9, 0.9};
constexpr Rgb kHighlightSlider{1, 0.8, 0.8};

double down_the_rows(int r) { return 1.0 - r / 255.0; }

ColorArray gray_zone() {
    ColorArray z(kTargetRows, 64, 3);
    for (int r = 0; r < kTargetRows; ++r)
        for (int c = 0; c < 64; ++c)
            for (int k = 0; k < 3; ++k) z(r, c, k) = down_the_rows(r);
    return z;
}

bool satvar_types(int t) { return t <= 2 || t == 6 || t == 10; }

void show_slider_state(const MainWindowState& h, bool highlighted) {
    h["slider_sat"].set_background_color(highlighted ? kHighlightSlider : kNeutralSlider);
    h["text_sat"].set_foreground_color(highlighted ? Rgb{0.6, 0, 0} : Rgb{0, 0, 0});
    h["text_sat"].set_font_weight(highlighted ? "bold" : "normal");
}

}  // namespace

ColorArray hue_zone(double fixed, bool lightness_fixed) {
    ColorArray hsl(kTargetRows, 256, 3);
    for (int r = 0; r < kTargetRows; ++r)
        for (int c = 0; c < 256; ++c) {
            hsl(r, c, 0) = c / 255.0;
            hsl(r, c, 1) = lightness_fixed ? down_the_rows(r) : fixed;
            hsl(r, c, 2) = lightness_fixed ? fixed : down_the_rows(r);
        }
    return hsl2rgb(hsl);
}

MainWindowState maketarg(Control, MainWindowState handles) {
    ColorArray t(kTargetRows, kTargetCols, 3);
    set_cols(t, kZoneS1, hue_zone(1, false));
    set_cols(t, kZoneL5, hue_zone(0.5, true));
    set_cols(t, kZoneGray, gray_zone());
    set_cols(t, kZoneSatvar, hue_zone(handles.satvar, false));
    set_cols(t, kZoneLightvar, hue_zone(handles.lightvar, true));
    handles.ftarg = std::move(t);
    handles.sz_L5 = {kTargetRows, 256, 3};
    store(handles);
    return handles;
}

MainWindowState sat_update(MainWindowState handles, const Event&, int resetb) {
    const int t = handles.pltype;
    if (t == 11 || t == 12) return handles;
    const bool sat = satvar_types(t);
    const bool light = t == 4 || t == 5;
    if (sat || light) {
        double v = sat ? handles.satvar : handles.lightvar;
        handles["text_satvar"].set_string(num2str_sig(v, 2));
        handles["slider_sat"].set_value(v);
    }
    // A reset request brings both variable zones back to the values just reset; types
    // without a zone of their own (3, 7, 8, 9, 13) have nothing to rebuild.
    const bool redo_sat = sat || resetb;
    const bool redo_light = light || resetb;
    if (!redo_sat && !redo_light) return handles;

    handles.satupdate = 1;
    if (handles.ftarg->cols != kTargetCols) handles = maketarg(Control(), handles);
    std::vector<int> columns;
    auto rebuild = [&](int first, const ColorArray& zone) {
        set_cols(handles.ftarg.edit(), first, zone);
        for (int i = 0; i < 256; ++i) columns.push_back(first + i);
    };
    if (redo_sat) rebuild(kZoneSatvar, hue_zone(handles.satvar, false));
    if (redo_light) rebuild(kZoneLightvar, hue_zone(handles.lightvar, true));
    store(handles);

    handles = update_L(handles, 1, columns);
    handles = update_R(handles, 1, columns);
    handles.satupdate = 0;
    store(handles);
    return handles;
}

void slider_sat_CreateFcn(Control hObject, const Event&, MainWindowState) {
    hObject.set_background_color(kNeutralSlider);
}

MainWindowState slider_sat_Callback(Control hObject, const Event& eventdata,
                                    MainWindowState handles) {
    Control s = handles["slider_sat"];
    if (!s) s = hObject;
    const int t = handles.pltype;
    if (t <= 2 || t == 10 || t == 6) {
        s.set_min(t == 6 ? 0.05 : 0);
        s.set_max(1);
        s.set_slider_step(t == 6 ? SliderStep{1.0 / 19, 5.0 / 19} : SliderStep{0.05, 0.25});
        handles.satvar = s.value();
        show_slider_state(handles, handles.satvar <= 0.99);
    } else if (t == 4 || t == 5) {
        s.set_min(0.05);
        s.set_max(0.95);
        s.set_slider_step({1.0 / 18, 1.0 / 6});
        handles.lightvar = std::clamp(s.value(), 0.05, 0.95);
        bool moved = std::abs(handles.lightvar - 0.5) > 0.005;
        handles["pushbutton_resv"].set_enable(moved ? "on" : "off");
        show_slider_state(handles, moved);
    }
    store(handles);
    handles = sat_update(handles, eventdata, 0);
    return bigplot(handles, handles.pltin, handles.pltout, {1, 1});
}

}  // namespace cw
