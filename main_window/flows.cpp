#include "main_window/flows.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "colour/icctrancatch.h"
#include "main_window/target_layout.h"
#include "platform/colour_engine/icctrans.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "plot/source_data.h"
#include "state/choices.h"

namespace cw {

void take_box2_profile(MainWindowState& h) {
    h.fulltemp(3) = h.fulltemp(2);
    h.iccname(3) = h.iccname(2);
    h.fullname(3) = h.fullname(2);
    h.cmyk(3) = h.cmyk(2);
    h.iccout(3) = h.iccout(2);
}

namespace {

// What tells the two flows apart.
struct FlowSide {
    int f;        // 0 left, 1 right
    int in, out;  // boxes
    const char* input_popup;
};
constexpr FlowSide kLeft{0, 1, 2, "popupmenu_P1"};
constexpr FlowSide kRight{1, 3, 4, "popupmenu_P3"};

Shared<ColorArray>& output_of(MainWindowState& h, const FlowSide& s) {
    return s.f == 0 ? h.outarg2 : h.outarg4;
}
Shared<ColorArray>& gamut_of(MainWindowState& h, const FlowSide& s) {
    return s.f == 0 ? h.outgam2 : h.outgam4;
}

// Rows and columns 1, 3, ..., 255 of the fully saturated zone.
ColorArray gamut_sample(const ColorArray& ftarg) {
    ColorArray g(128, 128, 3);
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c)
            for (int k = 0; k < 3; ++k) g(r, c, k) = ftarg(2 * r, 2 * c, k);
    return g;
}

// Which columns of an array repeat an earlier one: column c holds what column
// distinct[slot[c]] holds, and the distinct columns differ from each other. Whatever a
// transform makes of one array keeps these repeats (a pixel's result depends on that pixel
// alone), so the repeats found in a flow's source serve its every transform, and those of a
// chained right flow too.
struct ColumnRepeats {
    std::vector<int> slot;
    std::vector<int> distinct;
    bool known_for(const ColorArray& a) const { return static_cast<int>(slot.size()) == a.cols; }
};

ColorArray transform_columns(const ColorArray& data, const std::string& iccstring,
                             ColumnRepeats& repeats);

// Whether the profile `ref` reads `data` as they go into it (RGB-like values through rgb2cmyk
// when `cmyk`). Values of another channel count (the target's RGB into a grey profile) give no
// transform: the views say why. A profile the engine cannot open counts as reading them, so
// that the transform reports the engine's failure as every transform does.
bool reads(const std::string& ref, const ColorArray& data, int cmyk, int flow) {
    const int chans = cmyk && data.chans == 3 ? 4 : data.chans;
    const std::optional<ProfileValues> v = profile_values(ref);
    if (!v || v->channels == chans || data.empty()) return true;
    log_line("Flow " + std::to_string(flow + 1) + ": " + ref + " reads " + std::to_string(v->channels) +
             " channel(s), the values have " + std::to_string(chans) + ": no output");
    return false;
}

// RGB-like values into a profile, through rgb2cmyk when that profile holds CMYK data.
ColorArray transform_device(const ColorArray& rgb, int cmyk, const std::string& iccstring,
                            ColumnRepeats& repeats) {
    if (cmyk) return transform_columns(rgb2cmyk(rgb, true), iccstring, repeats);
    return transform_columns(rgb, iccstring, repeats);
}

bool same_bits(const double* a, const double* b, int n) {
    return std::memcmp(a, b, static_cast<size_t>(n) * sizeof(double)) == 0;
}

bool same_column(const ColorArray& a, int c1, int c2) {
    for (int r = 0; r < a.rows; ++r)
        if (!same_bits(&a.data[a.index(r, c1)], &a.data[a.index(r, c2)], a.chans)) return false;
    return true;
}

// Column c of `to` = column source[c] of `from`, all rows. Runs of neighbouring columns go
// in one copy: a call per pixel cost more than the copying.
void copy_columns(const ColorArray& from, ColorArray& to, const std::vector<int>& source) {
    struct Run {
        int to, from, n;
    };
    std::vector<Run> runs;
    for (int c = 0; c < to.cols; ++c) {
        if (!runs.empty() && runs.back().to + runs.back().n == c &&
            runs.back().from + runs.back().n == source[c])
            ++runs.back().n;
        else
            runs.push_back({c, source[c], 1});
    }
    const size_t pixel_bytes = static_cast<size_t>(to.chans) * sizeof(double);
    for (int r = 0; r < to.rows; ++r)
        for (const Run& run : runs)
            std::memcpy(&to.data[to.index(r, run.to)], &from.data[from.index(r, run.from)],
                        run.n * pixel_bytes);
}

// Every column's hash at once, row by row: the array is read in storage order.
std::vector<uint64_t> column_hashes(const ColorArray& data) {
    std::vector<uint64_t> hashes(data.cols, 1469598103934665603ull);
    for (int r = 0; r < data.rows; ++r) {
        const double* p = &data.data[data.index(r, 0)];
        for (int c = 0; c < data.cols; ++c)
            for (int k = 0; k < data.chans; ++k, ++p) {
                uint64_t word;
                std::memcpy(&word, p, sizeof word);
                hashes[c] = (hashes[c] ^ word) * 1099511628211ull;
            }
    }
    return hashes;
}

// The repeats by comparing each column with every earlier distinct column of its hash.
ColumnRepeats repeats_by_search(const ColorArray& data, const std::vector<uint64_t>& hashes) {
    ColumnRepeats m;
    m.slot.resize(data.cols);
    std::unordered_multimap<uint64_t, int> seen;
    for (int c = 0; c < data.cols; ++c) {
        const uint64_t hash = hashes[c];
        int found = -1;
        for (auto [it, end] = seen.equal_range(hash); it != end; ++it)
            if (same_column(data, m.distinct[it->second], c)) found = it->second;
        if (found < 0) {
            found = static_cast<int>(m.distinct.size());
            m.distinct.push_back(c);
            seen.emplace(hash, found);
        }
        m.slot[c] = found;
    }
    return m;
}

// Columns of one hash are taken to repeat the first of them, and all those pairs are then
// checked in one pass in storage order (a column at a time would touch a cache line per row).
// Should two different columns share a hash, the column by column search decides.
ColumnRepeats find_repeats(const ColorArray& data) {
    const std::vector<uint64_t> hashes = column_hashes(data);
    ColumnRepeats m;
    m.slot.resize(data.cols);
    std::unordered_map<uint64_t, int> first;
    std::vector<std::pair<int, int>> pairs;  // {column, the distinct column it repeats}
    for (int c = 0; c < data.cols; ++c) {
        auto [it, fresh] = first.try_emplace(hashes[c], static_cast<int>(m.distinct.size()));
        if (fresh) m.distinct.push_back(c);
        else pairs.push_back({c, m.distinct[it->second]});
        m.slot[c] = it->second;
    }
    for (int r = 0; r < data.rows; ++r) {
        const double* row = &data.data[data.index(r, 0)];
        for (const auto& [c, d] : pairs)
            if (!same_bits(row + static_cast<size_t>(c) * data.chans,
                           row + static_cast<size_t>(d) * data.chans, data.chans))
                return repeats_by_search(data, hashes);
    }
    return m;
}

// The target repeats whole columns (the variable zones at their neutral values, the grey
// ramp, the first and last column of each hue zone): each distinct column goes through the
// engine once and its result is copied to its repeats. Pixel for pixel the same result.
// `repeats` are found when they are not known for the data yet.
ColorArray transform_columns(const ColorArray& data, const std::string& iccstring,
                             ColumnRepeats& repeats) {
    if (data.empty()) return icctrancatch(data, iccstring);
    if (!repeats.known_for(data)) repeats = find_repeats(data);
    if (static_cast<int>(repeats.distinct.size()) == data.cols) return icctrancatch(data, iccstring);

    ColorArray packed(data.rows, static_cast<int>(repeats.distinct.size()), data.chans);
    copy_columns(data, packed, repeats.distinct);
    ColorArray res = icctrancatch(packed, iccstring);
    if (res.empty()) return res;
    ColorArray out(data.rows, data.cols, res.chans);
    copy_columns(res, out, repeats.slot);
    return out;
}

// Print-test mode keeps the left flow's output only once it is the measured summary: kept
// earlier, it would be the output of the profile box 2 held before the launch replaced it
// (four channels of a CMYK profile read as RGB).
bool keeps_summary(const MainWindowState& h) { return h.printest.on == 1 && h.printest.summary == 1; }

// Runs a flow; both flows follow the same steps with the differences the code names.
// `repeats`: those of the left flow's source when a chained right flow runs behind it.
MainWindowState run_flow(MainWindowState h, const FlowSide& s, int nio,
                         ColumnRepeats repeats = {}) {
    if (s.f == 1 && h.profile(3) == kBox3Chain) take_box2_profile(h);
    if (h.fulltemp(s.in).empty() || h.fulltemp(s.out).empty()) {
        // A chained box 3 follows box 2 even while the left flow cannot run (no box 1).
        if (s.f == 0 && h.profile(3) == kBox3Chain) take_box2_profile(h);
        return h;
    }
    h.imgstate[0] = 0;
    const Intent i = intent_of(s.f == 0 ? h.intent_L : h.intent_R);
    const PlotType type = plot_type(h.pltype);
    const bool image_type = image_plot(type);
    Shared<ColorArray>& out = output_of(h, s);
    Shared<ColorArray>& gam = gamut_of(h, s);
    // A right flow chained behind the left one reads the left flow's results.
    const bool chained = s.f == 1 && h.profile(3) == kBox3Chain;
    if (chained && lost_to_chain(h, s.out)) {
        // Nothing the engine could be given means anything: the views say why (box 3 keeps
        // showing the chain, and lends itself to no round trip).
        out = ColorArray();
        gam = ColorArray();
        h[s.input_popup].set_enable("on");
        return h;
    }

    // A round trip lends the output box's profile to the input box for this run.
    const bool lent = nio == 1 && round_trip(i);

    // The source (the target, or the image) and the gamut sample, as device values of the
    // input box.
    Shared<ColorArray> image, tempg;
    if (type == PlotType::Image && h.ftarg2->chans != 3) {
        // A grey-scale image has no colour to map; the drawing says so, the engine is spared.
        out = ColorArray();
        gam = ColorArray();
        log_line("Flow " + std::to_string(s.f + 1) + ": the image has " +
                 std::to_string(h.ftarg2->chans) + " channel(s), no transform");
        return h;
    }
    if (image_type) {
        if (type == PlotType::Image) {
            out = h.ftarg2;
        } else {
            // The chart is L*a*b*: its device values are those of the profile the input box
            // holds for this run, so a round trip reads the chart as the output box prints
            // it, whether or not the box was lent already (from one round trip to the other).
            out = icctrancatch(h.ftarg2,
                               "-t1 -i *LabD65 -o " + h.fulltemp(lent ? s.out : s.in));
            // Columns that repeat in the chart may not repeat in another box's values of it.
            if (chained) repeats = {};
        }
        image = out;
        gam = gamut_sample(h.ftarg);
        tempg = gam;
    } else if (h.initialize == 1 || image_plot(plot_type(h.lastype))) {
        out = h.ftarg;
    }
    const ColorArray& temp = image_type ? *image : *h.ftarg;
    h[s.input_popup].set_enable("on");

    const std::string& bp = h.blackpt[s.f];
    const ProfileHeader& in_header = h.iccout(s.in);
    const std::string piece =
        (in_header.type && strcmpi(*in_header.type, "OutputClass")) ? " " : bp;

    // One transform of the flow's data (and gamut sample) from the input box's values.
    auto transform = [&](const std::string& iccstring) {
        if (chained) {
            out = transform_columns(h.outarg2, iccstring, repeats);
            if (image_type) gam = icctrancatch(h.outgam2, iccstring);
            return;
        }
        const std::string& in = h.fulltemp(s.in);
        out = reads(in, temp, h.cmyk(s.in), s.f) ? transform_device(temp, h.cmyk(s.in), iccstring, repeats)
                                                 : ColorArray();
        if (image_type)
            gam = reads(in, *tempg, h.cmyk(s.in), s.f) ? icctrancatch(rgb2cmyk(tempg, h.cmyk(s.in)), iccstring)
                                                       : ColorArray();
    };
    // The source's values taken as the output box's own device values.
    auto as_output_values = [&](const ColorArray& values) {
        return reads(h.fulltemp(s.out), values, h.cmyk(s.out), s.f) ? rgb2cmyk(values, h.cmyk(s.out)) : ColorArray();
    };

    if (standard_intent(i)) {
        transform("-t" + std::to_string(engine_intent(i)) + " -i " + h.fulltemp(s.in) + piece +
                  " -o " + h.fulltemp(s.out));
    } else if (lent) {
        // The input box lends itself to the round trip; its own values are kept once, on
        // entering, and given back when the flow leaves the round trip (intent callbacks).
        if (!h.roundtrip[s.f]) {
            std::string& save_full = s.f == 0 ? h.save_full_1 : h.save_full_3;
            int& save_pop = s.f == 0 ? h.save_pop_P1 : h.save_pop_P3;
            save_full = h.fulltemp(s.in);
            h.save_cmyk(s.in) = h.cmyk(s.in);
            if (h[s.input_popup]) save_pop = static_cast<int>(h[s.input_popup].value());
            h.roundtrip[s.f] = 1;
        }
        h[s.input_popup].set_enable("off");
        h[s.input_popup].set_value(1);
        h.fulltemp(s.in) = h.fulltemp(s.out);
        h.cmyk(s.in) = h.cmyk(s.out);
        const std::string d = std::to_string(engine_intent(i));
        const std::string to_lab =
            "-t" + d + " -i " + h.fulltemp(s.out) + bp + " -o " + h.labtmpr;
        const std::string from_lab =
            "-t" + d + " -i " + h.labtmpr + bp + " -o " + h.fulltemp(s.out);
        // The chart's values are the output box's device values already; the target's and
        // an image's RGB values are read as that box's values.
        const int read_as_cmyk = type == PlotType::ColourChart ? 0 : h.cmyk(s.out);
        ColorArray lab = reads(h.fulltemp(s.out), temp, read_as_cmyk, s.f)
                             ? transform_device(temp, read_as_cmyk, to_lab, repeats)
                             : ColorArray();
        out = lab.empty() ? ColorArray() : transform_columns(lab, from_lab, repeats);
    } else if (soft_proof(i)) {
        transform("-t" + std::to_string(engine_intent(i)) + " -i " + h.fulltemp(s.in) + piece +
                  " -p " + h.fulltemp(s.out) + " -o " + monitor_ref(h) + " -r" +
                  monitor_intent_option(h.mon_intent));
    } else if (i == Intent::NoTransform) {
        // No transform: the input data are taken as the output box's device values.
        if (chained) {
            out = h.outarg2;
            if (image_type) gam = h.outgam2;
        } else if (!(s.f == 0 && keeps_summary(h))) {
            out = as_output_values(temp);
            if (image_type) gam = as_output_values(*tempg);
        }
    } else if (s.f == 0 && !keeps_summary(h)) {
        // The left flow with a round-trip code that may not be recomputed now (a box-1
        // change): taken as no transform.
        out = as_output_values(temp);
        if (image_type) gam = as_output_values(*tempg);
    }

    if (s.f == 0 && h.profile(3) == kBox3Chain)
        h = run_flow(std::move(h), kRight, 0, std::move(repeats));
    return h;
}

}  // namespace

std::string monitor_ref(const MainWindowState& h) {
    return h.montemp.empty() ? h.monprof : h.montemp;
}

MainWindowState update_L(MainWindowState handles, int nio) {
    return run_flow(std::move(handles), kLeft, nio);
}

MainWindowState update_R(MainWindowState handles, int nio) {
    return run_flow(std::move(handles), kRight, nio);
}

}  // namespace cw
