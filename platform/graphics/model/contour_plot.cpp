/*
 * Turns a gridded field into contour line objects in an axes and later puts level texts on them.
 * The contour, contour3 and floor_contour calls share one path: check the input, compute the
 * pieces, prepare the axes, then make one line per piece. Labelling starts from the finished line
 * objects, splits their data at NaN breaks into stretches and hands these, with pixel measurements
 * of the axes, to a placement routine. Flat lines are rewritten with gaps for their texts, while
 * lines with ZData stay whole and get marks.
 */
#include "platform/graphics/model/contour_plot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/graphics/contour/contour.h"
#include "platform/graphics/contour/labels.h"
#include "platform/graphics/model/axes_layout.h"
#include "platform/graphics/model/colormap.h"
#include "platform/graphics/model/graphics.h"
#include "platform/graphics/model/text_boxes.h"

namespace cw::gfx {

namespace {

// Serves both as the break between runs inside one line object and as the sign that no floor
// height has been found yet.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Where the lines of one contour call stand in space.
enum class Lift { Flat2D, AtLevel, AtHeight };

// x and y come as a pair, both null for a field on its own column and row numbers: y is
// dereferenced as soon as x is set.
bool valid_field(const char* who, const Matrix* x, const Matrix* y, const Matrix& z) {
    std::string why;
    if (z.chans != 1 || z.rows < 2 || z.cols < 2)
        why = "Z must be one channel of at least 2 x 2";
    else if (x && (!x->same_shape(z) || !y->same_shape(z)))
        why = "X, Y and Z must be matrices of one size";
    if (why.empty()) return true;
    log_line(std::string(who) + ": " + why + ".");
    return false;
}

bool is_axes(Handle ax, const char* who) {
    const Object* o = lookup(ax);
    if (o && o->type == ObjectType::Axes) return true;
    log_line(std::string(who) + ": not an axes.");
    return false;
}

// One line object per piece, coloured by level unless the options give a Color. A refused
// option refuses the whole plot, not each line with its own console line.
ContourPlot make_lines(Handle ax, const ContourLines& c, Lift lift, double height,
                       const Options& opts) {
    ContourPlot out;
    const std::vector<double> positions = level_colour_positions(c.pieces);
    for (size_t i = 0; i < c.pieces.size(); ++i) {
        const ContourPiece& p = c.pieces[i];
        Options o = {{"XData", p.x}, {"YData", p.y}};
        // Flat lines get no ZData at all, and clabel relies on that absence to choose inline
        // labels over marks.
        if (lift != Lift::Flat2D)
            o.push_back({"ZData", std::vector<double>(p.size(), lift == Lift::AtLevel ? p.level : height)});
        // Stands ahead of the caller's options so that a Color among them prevails.
        o.push_back({"Color", "flat"});
        o.push_back({"MapPosition", positions[i]});
        o.insert(o.end(), opts.begin(), opts.end());
        const Handle h = create_object(ObjectType::Line, ax, o);
        if (!h) {
            // All or nothing: the lines made so far are deleted and C is returned empty too, so C
            // and the lines still match piece for piece.
            delete_objects(out.lines);
            return {};
        }
        out.lines.push_back(h);
    }
    out.C = c.matrix;
    return out;
}

// Common body of the public calls, with who as the name in console lines. The field is checked and
// contoured before newplot, so a refused field leaves the axes as it was.
ContourPlot contour_plot(const char* who, Handle ax, const Matrix* x, const Matrix* y,
                         const Matrix& z, const std::vector<double>& levels, const Options& opts,
                         Lift lift) {
    if (!is_axes(ax, who) || !valid_field(who, x, y, z)) return {};
    const ContourLines c = x ? contours(*x, *y, z, levels) : contours(z, levels);
    double height = 0;
    if (lift == Lift::AtHeight) {
        // the floor: the lower z limit with the surface already in the axes
        const std::vector<double> zl = get_vector(ax, "ZLim");
        // A missing or infinite lower limit gives NaN, which sends the search to the data instead.
        height = zl.size() == 2 && std::isfinite(zl[0]) ? zl[0] : kNaN;
        // The negated comparison is also true while height is NaN, so the first finite value is
        // taken and smaller ones replace it: for 5, 2, 7 the height goes NaN, 5, 2 and stays 2.
        if (std::isnan(height))
            for (double v : z.data)
                if (std::isfinite(v) && !(v >= height)) height = v;
        // Leaves before newplot, which could delete the surface these lines belong under.
        return make_lines(ax, c, lift, height, opts);
    }
    // Read before newplot, which may reset the axes' properties, NextPlot among them.
    const bool held = ishold(ax);
    newplot(ax);
    // Comes after newplot, since a reset there would undo the view.
    if (lift == Lift::AtLevel && !held) view(ax, -37.5, 30);
    return make_lines(ax, c, lift, height, opts);
}

// The stretches of a line's data between NaN breaks (a labelled line has been cut).
struct Stretch {
    // Index into the lines given to clabel, by which a placed label or cut piece finds its way
    // back to its line object.
    size_t line = 0;
    ContourPiece3 piece;
};

// Appends the unbroken runs of one line to out, all with the level given. For x = 1, 2, NaN, 3 the
// points 1 and 2 form a stretch and the lone 3 is dropped, since a run needs two points.
void add_stretches(size_t line, const Object& o, double level, std::vector<Stretch>& out) {
    const std::vector<double>& x = o.vec("XData");
    const std::vector<double>& y = o.vec("YData");
    const std::vector<double>& z = o.vec("ZData");
    const size_t n = std::min(x.size(), y.size());
    Stretch s{line, {level, {}, {}, {}, false}};
    auto flush = [&] {
        const size_t m = s.piece.size();
        if (m >= 2) {
            // More than two points are required, so that a segment there and back does not count
            // as a loop.
            s.piece.closed = m > 2 && s.piece.x.front() == s.piece.x.back() &&
                             s.piece.y.front() == s.piece.y.back() && s.piece.z.front() == s.piece.z.back();
            out.push_back(s);
        }
        // Clears the points but keeps line and level for the next run.
        s.piece.x.clear(), s.piece.y.clear(), s.piece.z.clear();
    };
    for (size_t k = 0; k < n; ++k) {
        // A line without ZData, or with too little of it, lies at height 0 where values are
        // missing.
        const double zk = k < z.size() ? z[k] : 0.0;
        if (!std::isfinite(x[k]) || !std::isfinite(y[k]) || !std::isfinite(zk)) {
            flush();
            continue;
        }
        s.piece.x.push_back(x[k]);
        s.piece.y.push_back(y[k]);
        s.piece.z.push_back(zk);
    }
    // The last run has no break after it and would be lost without this call.
    flush();
}

// The font the label texts will have, for measuring them before they exist: the options
// given, over a text's defaults.
TextStyle label_style(const Options& opts) {
    TextStyle style;
    // Agrees with the Interpreter "none" that the label texts are made with.
    style.tex = false;
    style.size_pt = default_font_size();
    for (const auto& [name, v] : opts) {
        // Names match in any letter case. A value of the wrong kind is passed over and the default
        // stays, and of repeated options the last one counts.
        const std::string n = lower(name);
        if (n == "fontsize" && v.number()) style.size_pt = *v.number();
        if (n == "fontname" && v.text()) style.font_name = *v.text();
        if (n == "fontweight" && v.text()) style.bold = *v.text() == "bold" || *v.text() == "demi";
    }
    return style;
}

// What the labels of an axes measure and keep clear of: their texts' sizes, the texts and
// legends already there, and the area they stay in.
struct LabelScene {
    AxesLayout layout;
    std::function<double(const std::string&)> width_px;
    double height_px = 0;
    std::vector<ScreenBox> obstacles;
};

LabelScene label_scene(Handle ax, const Options& opts) {
    LabelScene sc;
    sc.layout = layout_axes(ax);
    const TextStyle style = label_style(opts);
    // Captures the style by copy, because the function outlives this call inside the returned
    // scene.
    sc.width_px = [style](const std::string& s) { return layout_text(s, style).width; };
    // The height of one digit stands for that of every label text.
    sc.height_px = layout_text("0", style).height;
    sc.obstacles = occupied_boxes(ax, sc.layout);
    return sc;
}

std::vector<Handle> inline_labels(Handle ax, const std::vector<Handle>& lines,
                                  const std::vector<Stretch>& stretches, const Options& opts) {
    LabelScene sc = label_scene(ax, opts);
    const AxesLayout& L = sc.layout;
    const std::array<double, 12> m = plot_box_matrix(L);
    InlineLabelStyle style;
    style.px_per_x = m[0];
    // The placement style takes the y scale with the opposite sign to the matrix, while the
    // offsets are handed on unchanged.
    style.px_per_y = -m[5];
    style.x0_px = m[3];
    style.y0_px = m[7];
    style.text_width_px = sc.width_px;
    style.text_height_px = sc.height_px;
    style.obstacles = std::move(sc.obstacles);
    style.area = ScreenArea{L.box.x, L.box.y, L.box.right(), L.box.bottom()};

    std::vector<ContourPiece> pieces;
    // One piece per stretch in the same order, so a piece index coming back from the placement is
    // also an index into stretches.
    for (const Stretch& s : stretches)
        pieces.push_back({s.piece.level, s.piece.x, s.piece.y, s.piece.closed});
    const InlineLabels placed = place_inline_labels(pieces, style);

    // the cut lines back into their line objects, NaN-separated
    std::vector<bool> cut(lines.size(), false);
    // A line object is marked as a whole, even when just one of its stretches got a label.
    for (const ContourLabel& l : placed.labels) cut[stretches[l.piece].line] = true;
    std::vector<std::vector<double>> xs(lines.size()), ys(lines.size());
    for (size_t k = 0; k < placed.lines.size(); ++k) {
        const size_t li = stretches[placed.line_piece[k]].line;
        // Lines without a label keep their data untouched.
        if (!cut[li]) continue;
        // A break goes between pieces but not before the first: pieces with x = 1, 2 and x = 3, 4
        // become 1, 2, NaN, 3, 4, which a later clabel reads as two stretches.
        if (!xs[li].empty()) xs[li].push_back(kNaN), ys[li].push_back(kNaN);
        xs[li].insert(xs[li].end(), placed.lines[k].x.begin(), placed.lines[k].x.end());
        ys[li].insert(ys[li].end(), placed.lines[k].y.begin(), placed.lines[k].y.end());
    }
    for (size_t li = 0; li < lines.size(); ++li)
        if (cut[li]) set(lines[li], {{"XData", xs[li]}, {"YData", ys[li]}});

    std::vector<Handle> made;
    for (const ContourLabel& l : placed.labels) {
        Options o = {{"Position", {l.x, l.y, 0}}, {"String", l.text},
                     {"HorizontalAlignment", "center"}, {"VerticalAlignment", "middle"},
                     {"Rotation", l.angle_deg}, {"Interpreter", "none"}, {"Clipping", "on"}};
        o.insert(o.end(), opts.begin(), opts.end());
        const Handle h = create_object(ObjectType::Text, ax, o);
        if (!h) break;  // a refused option: said once
        made.push_back(h);
    }
    return made;
}

// Labels lines in space without changing their data. Each placed mark gives a text, and all the
// marks together become one line object, added last to the handles returned.
std::vector<Handle> mark_labels(Handle ax, const std::vector<Stretch>& stretches,
                                const Options& opts) {
    std::vector<ContourPiece3> pieces;
    for (const Stretch& s : stretches) pieces.push_back(s.piece);
    std::vector<Handle> made;
    std::vector<double> mx, my, mz;
    LabelScene sc = label_scene(ax, opts);
    const AxesLayout& L = sc.layout;
    MarkLabelStyle style;
    // For a plot box without area the projection stays unset.
    if (const Object* a = lookup(ax); a && L.box.w > 0 && L.box.h > 0) {
        const std::array<double, 12> m = data_to_pixels(*a, L);
        style.to_screen = [m](double x, double y, double z) {
            // Uses the first two rows of the matrix, which give the pixel x and y of a data point.
            // The depth row is not needed for placement.
            return std::array<double, 2>{m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7]};
        };
    }
    style.text_width_px = sc.width_px;
    style.text_height_px = sc.height_px;
    style.obstacles = std::move(sc.obstacles);
    // The labels may use the whole Position rectangle, where inline labels keep to the plot box.
    style.area = ScreenArea{L.position.x, L.position.y, L.position.right(), L.position.bottom()};
    for (const ContourMark& m : place_mark_labels(pieces, style)) {
        Options o = {{"Position", {m.x, m.y, m.z}}, {"String", m.text},
                     {"HorizontalAlignment", "left"}, {"VerticalAlignment", "bottom"},
                     {"Interpreter", "none"}};
        o.insert(o.end(), opts.begin(), opts.end());
        const Handle h = create_object(ObjectType::Text, ax, o);
        if (!h) break;
        made.push_back(h);
        // Collected after the text exists, so a mark is drawn just for labels that were made.
        mx.push_back(m.x), my.push_back(m.y), mz.push_back(m.z);
    }
    if (!made.empty()) {
        // Asks the finished text for its colour, so a Color option and a default both carry over
        // to the marks. Black is used if it has none.
        const std::optional<Rgb> c = get_rgb(made.front(), "Color");
        const Handle marks = create_object(
            ObjectType::Line, ax,
            {{"XData", mx}, {"YData", my}, {"ZData", mz}, {"LineStyle", "none"}, {"Marker", "+"},
             {"Color", c ? Value(std::vector<double>{(*c)[0], (*c)[1], (*c)[2]}) : Value("k")}});
        if (marks) made.push_back(marks);
    }
    return made;
}

}  // namespace

// Null X and Y select the contouring on column and row numbers.
ContourPlot contour(Handle ax, const Matrix& z, const std::vector<double>& levels, const Options& opts) {
    return contour_plot("contour", ax, nullptr, nullptr, z, levels, opts, Lift::Flat2D);
}

ContourPlot contour(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z,
                    const std::vector<double>& levels, const Options& opts) {
    return contour_plot("contour", ax, &x, &y, z, levels, opts, Lift::Flat2D);
}

ContourPlot contour3(Handle ax, const Matrix& z, const std::vector<double>& levels, const Options& opts) {
    return contour_plot("contour3", ax, nullptr, nullptr, z, levels, opts, Lift::AtLevel);
}

ContourPlot contour3(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z,
                     const std::vector<double>& levels, const Options& opts) {
    return contour_plot("contour3", ax, &x, &y, z, levels, opts, Lift::AtLevel);
}

// Needs the surface in the axes beforehand, because the floor height is read once and stored in
// the lines: later limit changes do not move them.
ContourPlot floor_contour(Handle ax, const Matrix& x, const Matrix& y, const Matrix& z,
                          const std::vector<double>& levels, const Options& opts) {
    return contour_plot("surfc", ax, &x, &y, z, levels, opts, Lift::AtHeight);
}

std::vector<Handle> clabel(const Matrix& C, const std::vector<Handle>& lines, const Options& opts) {
    if (C.empty()) return {};  // a contour without lines: nothing to label
    const std::optional<std::vector<ContourPiece>> pieces = parse_contour_matrix(C);
    if (!pieces) {
        log_line("clabel: not a contour matrix.");
        return {};
    }
    // Pairs pieces and lines by position, and leaves out whatever one list has beyond the other.
    const size_t n = std::min(pieces->size(), lines.size());
    std::vector<Stretch> stretches;
    Handle ax;
    bool three_d = false;
    for (size_t i = 0; i < n; ++i) {
        const Object* o = lookup(lines[i]);
        if (!o || o->type != ObjectType::Line) continue;
        // The first line still alive decides the axes.
        if (!ax) ax = o->parent;
        if (o->parent != ax) continue;  // one axes per call
        // One line with ZData is enough to give all the lines of the call marks instead of inline
        // labels.
        three_d = three_d || !o->vec("ZData").empty();
        add_stretches(i, *o, (*pieces)[i].level, stretches);
    }
    if (stretches.empty()) return {};
    return three_d ? mark_labels(ax, stretches, opts) : inline_labels(ax, lines, stretches, opts);
}

std::optional<Rgb> line_color(const Object& line, const ColorArray& colormap) {
    // The map is looked up at each call, so the result follows a changed map. A NaN position or
    // malformed map gives no colour.
    if (line.is("Color", "flat")) return colormap_color(colormap, line.number("MapPosition"));
    return line.rgb("Color");
}

// Uses the same positions that make_lines stores as MapPosition, so the rows agree with the drawn
// colours. On a map of 64 rows position 0.5 gives row 32, and position 1 gives 64, clamped to 63.
std::vector<int> level_colour_rows(const std::vector<ContourPiece>& pieces, int map_rows) {
    if (map_rows <= 0) return {};
    std::vector<int> rows;
    for (double f : level_colour_positions(pieces)) rows.push_back(colormap_row(f, map_rows));
    return rows;
}

}  // namespace cw::gfx
