/*
 * Holds the property tables of all object types and converts values to fit them. The small
 * builders at the top describe one property each, and the make_ functions join them into one table
 * per type. The first call of schema() builds every table, gives each a hash index over its names
 * and links properties to their "Mode" partners; later calls only read. A caller finds a property
 * with index_of() and passes its entry and a new value to normalise(), which returns the form to
 * store or nothing when the value is refused. Stored values follow the table order, so a table
 * must not change once built.
 */
#include "platform/graphics/model/schema.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "platform/graphics/model/colormap.h"
#include "platform/graphics/model/font_defaults.h"

namespace cw::gfx {

namespace {


using Specs = std::vector<PropertySpec>;

// The base of the other builders. Fields not set here keep the defaults of PropertySpec, which
// means no check and no list of words.
PropertySpec spec(std::string name, Kind kind, Value def) {
    PropertySpec s;
    s.name = std::move(name);
    s.kind = kind;
    s.def = std::move(def);
    return s;
}
PropertySpec num(std::string name, double def) { return spec(std::move(name), Kind::Number, def); }
PropertySpec txt(std::string name, std::string def = "") {
    return spec(std::move(name), Kind::Text, std::move(def));
}
// The first word is the default, so the order of a list matters: putting "manual" first in mode()
// would change how every new axes starts. Aliases are pairs of an accepted spelling and the listed
// word it stands for.
PropertySpec choice(std::string name, std::vector<std::string> choices,
                    std::vector<std::pair<std::string, std::string>> aliases = {}) {
    PropertySpec s = spec(std::move(name), Kind::Choice, choices.front());
    s.choices = std::move(choices);
    s.aliases = std::move(aliases);
    return s;
}
// The default is chosen by order, as in any choice: onoff("Box", true) lists "on" first.
PropertySpec onoff(std::string name, bool on) {
    return choice(std::move(name), on ? std::vector<std::string>{"on", "off"}
                                      : std::vector<std::string>{"off", "on"});
}
PropertySpec mode(std::string name) { return choice(std::move(name), {"auto", "manual"}); }
// The keywords share the `choices` field with the Choice kind, and normalise() tries them before
// the colour names. A keyword missing here is refused, so XColor does not take "none".
PropertySpec color(std::string name, Value def, std::vector<std::string> keywords = {}) {
    PropertySpec s = spec(std::move(name), Kind::Color, std::move(def));
    s.choices = std::move(keywords);
    return s;
}
// A length of -1 accepts any number of elements, including none and NaN. A fixed length also
// demands finite values.
PropertySpec vec(std::string name, std::vector<double> def, int length = -1) {
    PropertySpec s = spec(std::move(name), Kind::Vector, std::move(def));
    s.length = length;
    return s;
}
PropertySpec strs(std::string name) {
    return spec(std::move(name), Kind::Strings, std::vector<std::string>{});
}
PropertySpec arr(std::string name, Value def = ColorArray{}) {
    return spec(std::move(name), Kind::Array, std::move(def));
}
PropertySpec ref(std::string name, bool read_only = false) {
    PropertySpec s = spec(std::move(name), Kind::Ref, Handle{});
    s.read_only = read_only;
    return s;
}
PropertySpec refs(std::string name) { return spec(std::move(name), Kind::Refs, std::vector<Handle>{}); }
// A FontSize whose default is the program's text size at the time the object is created.
PropertySpec font_size() { return spec("FontSize", Kind::Number, Value{}); }

// Limits must rise; equal or reversed limits are refused.
bool rising_pair(Value& v) {
    // NaN and infinite ends are refused too, so automatic limits are asked for through the mode
    // property and not by an infinite limit.
    const auto* p = v.vector();
    return p && p->size() == 2 && std::isfinite((*p)[0]) && std::isfinite((*p)[1]) && (*p)[0] < (*p)[1];
}
// Checks take the value by reference because they may rewrite it, as point3 does; this one and
// most others only look.
bool positive(Value& v) { return v.number() && *v.number() > 0; }
bool nonneg(Value& v) { return v.number() && *v.number() >= 0; }
bool unit_interval(Value& v) { return v.number() && *v.number() >= 0 && *v.number() <= 1; }
// NaN fails the comparison. An empty vector would pass, so the properties using this check also
// fix the length at 3.
bool positive_vector(Value& v) {
    const auto* p = v.vector();
    return p && std::all_of(p->begin(), p->end(), [](double x) { return x > 0; });
}
// A text Position may be given as [x y]; z is then 0.
bool point3(Value& v) {
    const auto* p = v.vector();
    if (!p || (p->size() != 2 && p->size() != 3)) return false;
    if (!std::all_of(p->begin(), p->end(), [](double x) { return std::isfinite(x); })) return false;
    // The new vector is complete before it replaces the old one, so `p` is still valid while it is
    // read, but must not be used afterwards. [2 3] becomes [2 3 0].
    if (p->size() == 2) v = std::vector<double>{(*p)[0], (*p)[1], 0.0};
    return true;
}
bool colormap_check(Value& v) { return v.array() && is_colormap(*v.array()); }
// Width and height may be zero but not negative; the first two numbers may have any sign, so a
// window can lie partly off the screen.
bool position_check(Value& v) {
    const auto* p = v.vector();
    return p && p->size() == 4 && (*p)[2] >= 0 && (*p)[3] >= 0;
}

// The check runs after conversion and so sees a value of the property's kind. A second with()
// around the same property replaces the first check.
PropertySpec with(PropertySpec s, std::function<bool(Value&)> check) {
    s.check = std::move(check);
    return s;
}
// Sets a flag only. normalise() does not look at it, so whoever sets a property has to.
PropertySpec read_only(PropertySpec s) {
    s.read_only = true;
    return s;
}

// The name index is still empty here. index_of() would read outside it, so a table is not
// searchable until build_slots() has run.
TypeSchema type_schema(ObjectType type, std::string name, Specs props) {
    TypeSchema t;
    t.type = type;
    t.name = std::move(name);
    t.props = std::move(props);
    return t;
}

void add(Specs& to, const Specs& more) { to.insert(to.end(), more.begin(), more.end()); }

// Every type starts with these six, so they have the same positions in each table: Type is 0,
// Parent 1, Children 2, Tag 3, Visible 4 and DisplayName 5.
Specs common() {
    return {read_only(txt("Type")), ref("Parent", true), read_only(refs("Children")),
            txt("Tag"), onoff("Visible", true), txt("DisplayName")};
}

// The first word of each list is the default of the properties using it. The lists are filled at
// program start, so schema() must not be called from the static initialiser of another source
// file, which might run earlier.
const std::vector<std::string> kInterpreters = {"tex", "none", "latex"};
const std::vector<std::string> kLineStyles = {"-", "--", ":", "-.", "none"};
const std::vector<std::string> kMarkers = {"none", ".", "o", "s", "+", "x", "*", "d", "^", "v"};

// FontSize has an empty default in the table, so the size has to be filled in when an object is
// created.
Specs font_props(const std::string& default_name = "Helvetica") {
    return {font_size(), choice("FontWeight", {"normal", "bold", "light", "demi"}),
            txt("FontName", default_name), choice("FontAngle", {"normal", "italic", "oblique"})};
}

// Shared by surfaces and patches. The strengths are limited to 0..1, while the exponent only has
// to be above zero.
Specs lighting_props() {
    return {num("FaceAlpha", 1.0), num("EdgeAlpha", 1.0),
            choice("FaceLighting", {"flat", "none", "gouraud", "phong"}),
            choice("EdgeLighting", {"none", "flat", "gouraud", "phong"}),
            choice("BackFaceLighting", {"reverselit", "unlit", "lit"}),
            with(num("AmbientStrength", 0.3), unit_interval),
            with(num("DiffuseStrength", 0.6), unit_interval),
            with(num("SpecularStrength", 0.9), unit_interval),
            with(num("SpecularExponent", 10), positive),
            with(num("SpecularColorReflectance", 1.0), unit_interval),
            choice("LineStyle", kLineStyles), with(num("LineWidth", 0.5), positive),
            choice("Marker", kMarkers), with(num("MarkerSize", 6), positive),
            color("MarkerEdgeColor", "auto", {"auto", "none", "flat"}),
            color("MarkerFaceColor", "none", {"none", "auto", "flat"}),
            choice("CDataMapping", {"scaled", "direct"})};
}

TypeSchema make_figure() {
    Specs p = common();
    // Colormap is checked as a whole, so an array that is no colour map is refused and the old map
    // stays.
    add(p, {txt("Name"), with(vec("Position", {0, 0, 560, 420}, 4), position_check),
            choice("Units", {"pixels", "normalized"}), color("Color", Rgb{0.8, 0.8, 0.8}, {"none"}),
            with(arr("Colormap", jet(64)), colormap_check),
            choice("Renderer", {"painters", "zbuffer", "opengl"}), mode("RendererMode"),
            ref("CurrentAxes"), onoff("ZoomMode", false), onoff("RotateMode", false)});
    return type_schema(ObjectType::Figure, "figure", std::move(p));
}

TypeSchema make_axes() {
    Specs p = common();
    add(p, {with(vec("Position", {0.13, 0.11, 0.775, 0.815}, 4), position_check),
            choice("Units", {"normalized", "pixels"}), color("Color", Rgb{1, 1, 1}, {"none"}),
            color("XColor", Rgb{0, 0, 0}), color("YColor", Rgb{0, 0, 0}),
            color("ZColor", Rgb{0, 0, 0})});
    add(p, font_props());
    add(p, {with(num("LineWidth", 0.5), positive), onoff("Box", true),
            choice("Layer", {"bottom", "top"}), choice("TickDir", {"in", "out"}),
            vec("TickLength", {0.01, 0.025}, 2),
            choice("GridLineStyle", {":", "-", "--", "-.", "none"}),
            choice("NextPlot", {"replace", "add", "replacechildren"})});
    // Ten properties for each axis, named by prefix: "X" gives XLim, XLimMode, XTick and so on.
    // The "Mode" names must be exactly the property name plus "Mode", because schema() pairs them
    // by that spelling.
    for (const char* a : {"X", "Y", "Z"}) {
        const std::string s = a;
        add(p, {with(vec(s + "Lim", {0, 1}, 2), rising_pair), mode(s + "LimMode"),
                vec(s + "Tick", {}), mode(s + "TickMode"), strs(s + "TickLabel"),
                mode(s + "TickLabelMode"), choice(s + "Dir", {"normal", "reverse"}),
                choice(s + "Scale", {"linear", "log"}), onoff(s + "Grid", false),
                ref(s + "Label", true)});
    }
    // View has no mode partner, unlike the camera properties after it. ZoomHome has no fixed
    // length because its empty state carries a meaning, and a length of 6, say, would refuse the
    // empty vector.
    add(p, {ref("Title", true), with(vec("CLim", {0, 1}, 2), rising_pair), mode("CLimMode"),
            with(vec("DataAspectRatio", {1, 1, 1}, 3), positive_vector), mode("DataAspectRatioMode"),
            with(vec("PlotBoxAspectRatio", {1, 1, 1}, 3), positive_vector),
            mode("PlotBoxAspectRatioMode"), vec("View", {0, 90}, 2),
            vec("CameraPosition", {0.5, 0.5, 9.16025}, 3), mode("CameraPositionMode"),
            vec("CameraTarget", {0.5, 0.5, 0.5}, 3), mode("CameraTargetMode"),
            with(num("CameraViewAngle", 6.60861), positive), mode("CameraViewAngleMode"),
            vec("CameraUpVector", {0, 1, 0}, 3), mode("CameraUpVectorMode"),
            choice("Projection", {"orthographic", "perspective"}),
            vec("ZoomHome", {}) /* limits that zoom out returns to, empty: automatic */});
    return type_schema(ObjectType::Axes, "axes", std::move(p));
}

TypeSchema make_line() {
    Specs p = common();
    // The data vectors have no fixed length, so NaN gaps pass. Nothing here compares their lengths
    // with each other.
    add(p, {vec("XData", {}), vec("YData", {}), vec("ZData", {}),
            // "flat": the colour of the figure's colour map at MapPosition (0 first row, 1
            // last), read when drawn, so a new map recolours the line (contours by level)
            color("Color", Rgb{0, 0, 1}, {"flat"}), with(num("MapPosition", 0.5), unit_interval),
            choice("LineStyle", kLineStyles), with(num("LineWidth", 0.5), positive),
            choice("Marker", kMarkers), with(num("MarkerSize", 6), positive),
            color("MarkerEdgeColor", "auto", {"auto", "none"}),
            color("MarkerFaceColor", "none", {"none", "auto"}), onoff("Clipping", true)});
    return type_schema(ObjectType::Line, "line", std::move(p));
}

TypeSchema make_text() {
    Specs p = common();
    // Position carries no fixed length on purpose of the order in normalise(): the length test
    // runs before the check, so a length of 3 would refuse [x y] before point3 could add the z.
    add(p, {txt("String"), with(vec("Position", {0, 0, 0}), point3),
            choice("Units", {"data", "normalized", "pixels"}),
            choice("HorizontalAlignment", {"left", "center", "right"}, {{"centre", "center"}}),
            choice("VerticalAlignment", {"middle", "top", "bottom", "baseline", "cap"}),
            num("Rotation", 0), color("Color", Rgb{0, 0, 0}, {"none"}),
            color("BackgroundColor", "none", {"none"}), color("EdgeColor", "none", {"none"}),
            with(num("Margin", 2), nonneg), choice("Interpreter", kInterpreters),
            onoff("Clipping", false)});
    add(p, font_props());
    return type_schema(ObjectType::Text, "text", std::move(p));
}

TypeSchema make_image() {
    Specs p = common();
    // An image maps its CData "direct" by default, while surfaces and patches start with "scaled".
    add(p, {arr("CData"), vec("XData", {}), vec("YData", {}),
            choice("CDataMapping", {"direct", "scaled"}), onoff("Clipping", true)});
    return type_schema(ObjectType::Image, "image", std::move(p));
}

TypeSchema make_legend() {
    Specs p = common();
    // The digits are location codes. normalise() writes a whole number as text before matching, so
    // both 2 and "2" give "northwest", and 0 gives "best".
    add(p, {strs("String"), refs("PlotChildren"),
            choice("Location", {"northeast", "northwest", "southwest", "southeast", "best"},
                   {{"upper right", "northeast"}, {"upper left", "northwest"},
                    {"lower left", "southwest"}, {"lower right", "southeast"},
                    {"ne", "northeast"}, {"nw", "northwest"}, {"sw", "southwest"},
                    {"se", "southeast"}, {"1", "northeast"}, {"2", "northwest"},
                    {"3", "southwest"}, {"4", "southeast"}, {"0", "best"}}),
            color("Color", Rgb{1, 1, 1}, {"none"}), color("EdgeColor", Rgb{0, 0, 0}, {"none"}),
            color("TextColor", Rgb{0, 0, 0}), choice("Interpreter", kInterpreters),
            onoff("Box", true), with(num("LineWidth", 0.5), positive)});
    add(p, font_props());
    return type_schema(ObjectType::Legend, "legend", std::move(p));
}

TypeSchema make_colorbar() {
    Specs p = common();
    // The aliases are accepted on setting only; the stored word is one of the two listed places,
    // so readers compare with those.
    add(p, {choice("Location", {"eastoutside", "southoutside"},
                   {{"vert", "eastoutside"}, {"vertical", "eastoutside"}, {"east", "eastoutside"},
                    {"horiz", "southoutside"}, {"horizontal", "southoutside"},
                    {"south", "southoutside"}}),
            color("Color", Rgb{0, 0, 0}), with(num("LineWidth", 0.5), positive)});
    add(p, font_props());
    return type_schema(ObjectType::Colorbar, "colorbar", std::move(p));
}

TypeSchema make_surface() {
    Specs p = common();
    // The coordinates are arrays and not vectors, so a plain numeric vector is refused for them
    // and must be turned into an array first.
    add(p, {arr("XData"), arr("YData"), arr("ZData"), arr("CData"),
            color("FaceColor", "flat", {"flat", "interp", "none", "texturemap"}),
            color("EdgeColor", Rgb{0, 0, 0}, {"none", "flat", "interp"}),
            choice("MeshStyle", {"both", "row", "column"})});
    add(p, lighting_props());
    return type_schema(ObjectType::Surface, "surface", std::move(p));
}

TypeSchema make_patch() {
    Specs p = common();
    // A patch starts with a black face, where a surface starts with "flat"; "texturemap" is a
    // surface keyword only.
    add(p, {arr("XData"), arr("YData"), arr("ZData"), arr("CData"), arr("Faces"),
            arr("Vertices"), arr("FaceVertexCData"),
            color("FaceColor", Rgb{0, 0, 0}, {"flat", "interp", "none"}),
            color("EdgeColor", Rgb{0, 0, 0}, {"none", "flat", "interp"})});
    add(p, lighting_props());
    return type_schema(ObjectType::Patch, "patch", std::move(p));
}

TypeSchema make_light() {
    Specs p = common();
    // The length of 3 means that Position takes neither [x y] nor a NaN, unlike the Position of a
    // text.
    add(p, {vec("Position", {1, 0, 1}, 3), choice("Style", {"infinite", "local"}),
            color("Color", Rgb{1, 1, 1})});
    return type_schema(ObjectType::Light, "light", std::move(p));
}

std::vector<TypeSchema> build_all() {
    // The order must be that of the ObjectType enumerators, because schema() uses the type as an
    // index into this list. A new type goes at the same place in both.
    return {make_figure(), make_axes(), make_line(),     make_text(),    make_image(),
            make_legend(), make_colorbar(), make_surface(), make_patch(), make_light()};
}

}  // namespace

namespace {

// Length and three letters: enough to spread the names of one type over the slots.
size_t name_hash(std::string_view s) {
    // An empty name has no first or last letter to read.
    if (s.empty()) return 0;
    size_t h = s.size();
    // Letters are lowered first, since names that same_name() treats as equal must start at the
    // same slot. XTick, YTick and ZTick share length, middle and end, and are told apart by the
    // first letter.
    for (char c : {s.front(), s[s.size() / 2], s.back()}) h = h * 131 + static_cast<unsigned char>(ascii_lower(c));
    // The multiplication mixes the bits upwards, and the shift keeps the upper ones, which the
    // caller then masks to the table size.
    return (h * 0x9E3779B97F4A7C15ull) >> 40;
}

// The cheap tests come first: length, then an exact match, and only then letter by letter without
// regard to case.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // the code spells the names as the table does
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

void build_slots(TypeSchema& t) {
    // The size is a power of two, so that `& (n - 1)` works as a remainder, and at least four
    // times the number of names. The 11 properties of an image need 44 slots and get 64. The free
    // slots left over are what ends a search for an unknown name.
    size_t n = 16;
    while (n < 4 * t.props.size()) n *= 2;
    t.name_slots.assign(n, -1);
    for (size_t i = 0; i < t.props.size(); ++i) {
        // A taken slot sends the name on to the next one, wrapping at the end. index_of() has to
        // walk in the same way, or it would miss names that were moved on.
        size_t k = name_hash(t.props[i].name) & (n - 1);
        while (t.name_slots[k] >= 0) k = (k + 1) & (n - 1);
        t.name_slots[k] = static_cast<int>(i);
    }
}

}  // namespace

// Returns the position in `props`, or -1 for an unknown name. The walk stops at the first free
// slot, because build_slots() would have put the name there at the latest.
int TypeSchema::index_of(std::string_view name) const {
    const size_t mask = name_slots.size() - 1;
    for (size_t k = name_hash(name) & mask;; k = (k + 1) & mask) {
        const int i = name_slots[k];
        if (i < 0 || same_name(props[static_cast<size_t>(i)].name, name)) return i;
    }
}

const TypeSchema& schema(ObjectType type) {
    // Built once, on the first call, and never changed afterwards, so references to a table or a
    // property stay valid until the program ends.
    static const std::vector<TypeSchema> all = [] {
        auto v = build_all();
        for (auto& t : v) {
            // The index must come first, since the next loop searches it.
            build_slots(t);
            // XLim gets the position of XLimMode, and a property without a partner, such as Tag,
            // gets -1. Choice properties are passed over; that covers the mode properties
            // themselves, and also Renderer.
            for (PropertySpec& spec : t.props)
                if (spec.kind != Kind::Choice) spec.mode = t.index_of(spec.name + "Mode");
        }
        return v;
    }();
    return all[static_cast<size_t>(type)];
}

// One default for windows and plots: the root's text size.
double default_font_size() { return default_text_font_size(); }
void set_default_font_size(double points) {
    // Zero, negative, NaN and infinite sizes are ignored without a message, and the old size
    // stays. Text and axes sizes are set together so that they do not drift apart.
    if (points > 0 && std::isfinite(points)) {
        set_default_text_font_size(points);
        set_default_axes_font_size(points);
    }
}

// Takes the one-letter and the full name of eight colours, in any case. Other names give nullopt,
// which normalise() turns into a refusal.
std::optional<Rgb> color_by_name(std::string_view name) {
    static const std::vector<std::pair<std::string, Rgb>> names = {
        {"k", {0, 0, 0}},       {"black", {0, 0, 0}}, {"w", {1, 1, 1}},     {"white", {1, 1, 1}},
        {"r", {1, 0, 0}},       {"red", {1, 0, 0}},   {"g", {0, 1, 0}},     {"green", {0, 1, 0}},
        {"b", {0, 0, 1}},       {"blue", {0, 0, 1}},  {"c", {0, 1, 1}},     {"cyan", {0, 1, 1}},
        {"m", {1, 0, 1}},       {"magenta", {1, 0, 1}}, {"y", {1, 1, 0}},   {"yellow", {1, 1, 0}}};
    for (const auto& [n, c] : names)
        if (strcmpi(n, std::string(name))) return c;
    return std::nullopt;
}

namespace {

// Returns the spelling of the table and not that of the caller, so stored words can be compared
// directly: "Bold" gives "bold" and "Centre" gives "center".
std::optional<std::string> match_choice(const PropertySpec& spec, const std::string& s) {
    for (const auto& c : spec.choices)
        if (strcmpi(c, s)) return c;
    for (const auto& [alias, c] : spec.aliases)
        if (strcmpi(alias, s)) return c;
    return std::nullopt;
}

// True for an empty vector; its length is tested separately.
bool finite_all(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

// `out` stays empty until a conversion succeeds, so a kind that matches none of its cases is
// refused without further code. The caller's value is never altered, because the check at the end
// works on the copy in `out`.
std::optional<Value> normalise(const PropertySpec& spec, const Value& v) {
    std::optional<Value> out;
    switch (spec.kind) {
    case Kind::Number:
        // A vector of one element counts as its number, so [5] is stored as 5. NaN, infinity and
        // an empty value are refused.
        if (v.number() && std::isfinite(*v.number())) out = v;
        else if (v.vector() && v.vector()->size() == 1 && std::isfinite((*v.vector())[0]))
            out = Value((*v.vector())[0]);
        break;
    case Kind::Text:
        // Several strings become one text with line breaks, a number is written out, and an empty
        // value clears the text.
        if (v.text()) out = v;
        else if (v.strings()) out = Value(join(*v.strings(), "\n"));
        else if (v.number()) out = Value(num2str(*v.number()));
        else if (v.empty()) out = Value(std::string());
        break;
    case Kind::Choice:
        if (v.text()) {
            // Only whole numbers get as far as matching, and only properties with numeric aliases
            // accept them; 1.5 is refused everywhere.
            if (auto c = match_choice(spec, *v.text())) out = Value(*c);
        } else if (v.number() && *v.number() == std::floor(*v.number())) {
            // legend location codes
            if (auto c = match_choice(spec, std::to_string(static_cast<long long>(*v.number()))))
                out = Value(*c);
        }
        break;
    case Kind::Color:
        if (v.text()) {
            // Keywords come before colour names, so "none" stays a word while "r" is stored as {1,
            // 0, 0}. A triple needs every part within 0..1; [255 0 0] is refused, not scaled.
            if (auto c = match_choice(spec, *v.text())) out = Value(*c);
            else if (auto rgb = color_by_name(*v.text())) out = Value(*rgb);
        } else if (const auto* p = v.vector(); p && p->size() == 3 &&
                   std::all_of(p->begin(), p->end(), [](double x) { return x >= 0 && x <= 1; })) {
            out = v;
        }
        break;
    case Kind::Vector:
        // NaN is allowed (it breaks lines); properties that need finite values say so
        if (v.vector() && (spec.length < 0 || finite_all(*v.vector()))) out = v;
        else if (v.number()) out = Value(std::vector<double>{*v.number()});
        else if (v.empty()) out = Value(std::vector<double>{});
        // The length is tested after conversion, so a single number counts as one element: 5 is
        // refused for XLim, which needs two, but becomes [5] for XTick. An empty value clears
        // XTick and is refused for XLim.
        if (out && spec.length >= 0 && static_cast<int>(out->vector()->size()) != spec.length)
            out.reset();
        break;
    case Kind::Strings:
        // A single text becomes a list of one entry; it is not split at line breaks.
        if (v.strings()) out = v;
        else if (v.text()) out = Value(std::vector<std::string>{*v.text()});
        else if (v.empty()) out = Value(std::vector<std::string>{});
        break;
    case Kind::Array:
        // Byte images are kept as they are and not converted to a ColorArray, so readers of an
        // array property must expect both forms.
        if (v.array() || v.image8()) out = v;
        else if (v.empty()) out = Value(ColorArray{});
        break;
    case Kind::Ref:
        // An empty value clears the reference. Whether the handle still names an object is not
        // tested here.
        if (v.handle()) out = v;
        else if (v.empty()) out = Value(Handle{});
        break;
    case Kind::Refs:
        // A single handle becomes a list of one, so readers deal with lists only.
        if (v.handles()) out = v;
        else if (v.handle()) out = Value(std::vector<Handle>{*v.handle()});
        else if (v.empty()) out = Value(std::vector<Handle>{});
        break;
    }
    // The check comes last and may still change the value, as when a text Position gains its z. A
    // failed check gives the same empty result as a failed conversion, so the caller cannot tell
    // the two apart.
    if (out && spec.check && !spec.check(*out)) out.reset();
    return out;
}

}  // namespace cw::gfx
