/*
 * Keeps graphics objects in one process-wide table and lets callers reach them by handle. An
 * object stores one value per property in the order of its type's schema, so a schema index is
 * also an index into its values. Writes through set() are checked and normalised by apply(), then
 * reported to the listener as a change of the figure; bookkeeping goes through store_value(),
 * which checks nothing. Reads through get() may be computed, while Object's own accessors return
 * what is stored. Deletion first repairs parents, current axes and legends, then frees the objects
 * and notifies.
 */
#include "platform/graphics/model/object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/text.h"

namespace cw::gfx {

namespace {

// Null until set_axes_auto_value() installs one; get() then goes on to the stored value.
AxesAutoValue g_axes_auto_value = nullptr;

// Objects sit behind unique_ptr, so an Object* stays good while the map grows and dies only when
// its own entry is erased. Ids start at 1 and are not reused, so a deleted object's handle cannot
// come to mean a newer object.
struct Store {
    std::unordered_map<std::uint64_t, std::unique_ptr<Object>> objects;
    std::vector<Handle> figures;
    std::uint64_t next_id = 1;
    Handle current_figure;
    std::function<void(Handle)> listener;
};

Store& store() {
    static Store s;
    return s;
}

// Null for a deleted or never issued id, which makes this the validity test behind lookup() and
// is_valid().
Object* find_mut(Handle h) {
    auto& objs = store().objects;
    auto it = objs.find(h.id);
    return it == objs.end() ? nullptr : it->second.get();
}

const Value& empty_value() {
    static const Value v;
    return v;
}

// Titles and labels reach the figure too, through their parent handle, although no children list
// names them. An object outside any figure reports nothing.
void notify(Handle h) {
    auto& s = store();
    if (!s.listener) return;
    const Handle fig = ancestor_figure(h);
    if (fig) s.listener(fig);
}

// The tree is at most three deep: figure, axes, then everything else directly under an axes,
// legends included.
bool can_hold(ObjectType parent, ObjectType child) {
    switch (child) {
    case ObjectType::Figure: return false;
    case ObjectType::Axes: return parent == ObjectType::Figure;
    default: return parent == ObjectType::Axes;
    }
}

// A number property whose schema default is empty takes the default font size as it stands at the
// moment of creation or reset.
Value default_of(const PropertySpec& spec) {
    if (spec.def.empty() && spec.kind == Kind::Number) return default_font_size();
    return spec.def;
}

// Sets a stored value without the checks of set(): for the model's own bookkeeping.
void store_value(Object& o, std::string_view name, Value v) {
    // Unlike apply(), this leaves the mode property alone, passes nothing on to labels and ignores
    // an unknown name in silence.
    const int i = schema(o.type).index_of(name);
    if (i < 0) return;
    o.values[static_cast<size_t>(i)] = std::move(v);
    ++o.version;
}

// Checks come before the write, so a refused value leaves the object as it was. Notifying is left
// to the callers: set() does it after a success, create_object() once the object is in the tree.
bool apply(Object& o, std::string_view name, const Value& v) {
    const TypeSchema& ts = schema(o.type);
    const int i = ts.index_of(name);
    if (i < 0) {
        log_line("There is no " + std::string(name) + " property on the " + ts.name + " class.");
        return false;
    }
    const PropertySpec& spec = ts.props[static_cast<size_t>(i)];
    if (spec.read_only) {
        log_line("The " + spec.name + " property of " + ts.name + " objects is read-only.");
        return false;
    }
    // The normalised form is what gets stored; search() normalises its wanted value by the same
    // spec so that the two can compare equal.
    std::optional<Value> nv = normalise(spec, v);
    if (!nv) {
        log_line("Invalid value for " + ts.name + " property " + spec.name + ": " + v.describe());
        return false;
    }
    // A null handle passes and clears the current axes; any other must be a live axes whose parent
    // is this very figure.
    if (o.type == ObjectType::Figure && spec.name == "CurrentAxes" && *nv->handle()) {
        const Object* ax = lookup(*nv->handle());
        if (!ax || ax->type != ObjectType::Axes || ax->parent != o.handle) {
            log_line("CurrentAxes must be an axes of the figure.");
            return false;
        }
    }
    // Options are applied in order, so {"XLim", {0, 5}} followed by {"XLimMode", "auto"} ends in
    // auto, while the reverse order ends in manual.
    o.values[static_cast<size_t>(i)] = std::move(*nv);
    ++o.version;

    // XLim switches XLimMode to manual, and so on for every property with a mode
    if (spec.mode >= 0) o.values[static_cast<size_t>(spec.mode)] = Value("manual");
    // While create_object() applies its options the labels do not exist yet and these lookups find
    // nothing; make_label() copies the values afterwards. On a live axes the copy replaces a
    // colour or size the label was given itself.
    if (o.type == ObjectType::Axes) {
        // axis labels follow the axis colours, titles and labels the axes font size
        static const std::pair<const char*, const char*> follow[] = {
            {"XColor", "XLabel"}, {"YColor", "YLabel"}, {"ZColor", "ZLabel"}};
        for (const auto& [colour, label] : follow)
            if (spec.name == colour)
                if (Object* t = find_mut(*o.value(label).handle())) store_value(*t, "Color", o.value(colour));
        if (spec.name == "FontSize")
            for (const char* label : {"Title", "XLabel", "YLabel", "ZLabel"})
                if (Object* t = find_mut(*o.value(label).handle())) store_value(*t, "FontSize", o.value("FontSize"));
    }
    return true;
}

void collect_subtree(const Object& o, std::vector<Handle>& out) {
    out.push_back(o.handle);
    for (Handle c : o.children)
        if (const Object* co = lookup(c)) collect_subtree(*co, out);
    // Labels are not children and need their own step; left out, they would stay in the store
    // after their axes is gone.
    if (o.type == ObjectType::Axes)
        for (const char* label : {"Title", "XLabel", "YLabel", "ZLabel"})
            if (const Object* t = lookup(*o.value(label).handle())) out.push_back(t->handle);
}

// A title or axis label: a text owned by its axes but not among its children, so clearing
// the axes and searching its children pass it by.
Handle make_label(Object& ax, const char* which) {
    Store& s = store();
    auto t = std::make_unique<Object>();
    t->handle = Handle{s.next_id++};
    t->type = ObjectType::Text;
    t->parent = ax.handle;
    for (const PropertySpec& spec : schema(ObjectType::Text).props) t->values.push_back(default_of(spec));
    store_value(*t, "Type", std::string("text"));
    store_value(*t, "Parent", ax.handle);
    store_value(*t, "HorizontalAlignment", std::string("center"));
    store_value(*t, "FontSize", ax.value("FontSize"));
    const std::string w = which;
    if (w == "Title") store_value(*t, "VerticalAlignment", std::string("bottom"));
    if (w == "XLabel") store_value(*t, "VerticalAlignment", std::string("top"));
    if (w == "YLabel") {
        store_value(*t, "VerticalAlignment", std::string("bottom"));
        store_value(*t, "Rotation", 90.0);
    }
    // "XLabel" takes its colour from "XColor", and so on by first letter; a title keeps the text
    // default.
    if (w != "Title") store_value(*t, "Color", ax.value(w.substr(0, 1) + "Color"));
    const Handle h = t->handle;
    s.objects.emplace(h.id, std::move(t));
    store_value(ax, which, h);
    return h;
}

void search(const Object& o, std::string_view name, const Value& v, bool include_self,
            std::vector<Handle>& out) {
    // Each type normalises v by its own schema. An object without the property, or whose type
    // refuses v, is no match, but its children are still searched. Comparing through get() lets
    // computed values match, such as the XData of an image that was given none.
    if (include_self) {
        const TypeSchema& ts = schema(o.type);
        const int i = ts.index_of(name);
        if (i >= 0) {
            std::optional<Value> want = normalise(ts.props[static_cast<size_t>(i)], v);
            if (want && get(o.handle, name) == *want) out.push_back(o.handle);
        }
    }
    for (Handle c : o.children)
        if (const Object* co = lookup(c)) search(*co, name, v, true, out);
}

}  // namespace

// The reference points into the object's own slot, so it shows later writes and ends with the
// object. An unknown name gives a shared empty value, which the typed accessors below turn into
// NaN or an empty result.
const Value& Object::value(std::string_view name) const {
    const int i = schema(type).index_of(name);
    return i < 0 ? empty_value() : values[static_cast<size_t>(i)];
}

double Object::number(std::string_view name) const {
    const double* d = value(name).number();
    return d ? *d : std::numeric_limits<double>::quiet_NaN();
}

const std::string& Object::text(std::string_view name) const {
    static const std::string none;
    const std::string* s = value(name).text();
    return s ? *s : none;
}

const std::vector<double>& Object::vec(std::string_view name) const {
    static const std::vector<double> none;
    const std::vector<double>* v = value(name).vector();
    return v ? *v : none;
}

// Nothing unless exactly three numbers are stored, so a colour property holding text gives
// nullopt.
std::optional<Rgb> Object::rgb(std::string_view name) const {
    const std::vector<double>* v = value(name).vector();
    if (!v || v->size() != 3) return std::nullopt;
    return Rgb{(*v)[0], (*v)[1], (*v)[2]};
}

bool Object::is(std::string_view name, std::string_view choice) const {
    return strcmpi(text(name), choice);
}

const Object* lookup(Handle h) { return find_mut(h); }
bool is_valid(Handle h) { return lookup(h) != nullptr; }

std::string type_of(Handle h) {
    const Object* o = lookup(h);
    return o ? schema(o->type).name : std::string();
}

Handle parent_of(Handle h) {
    const Object* o = lookup(h);
    return o ? o->parent : Handle{};
}

std::vector<Handle> children_of(Handle h) {
    const Object* o = lookup(h);
    return o ? o->children : std::vector<Handle>{};
}

// The walk starts at h itself, so a figure is its own answer; a parent that no longer exists ends
// it with no handle.
Handle ancestor_figure(Handle h) {
    for (const Object* o = lookup(h); o; o = lookup(o->parent))
        if (o->type == ObjectType::Figure) return o->handle;
    return {};
}

std::vector<Handle> figures() { return store().figures; }

Handle create_object(ObjectType type, Handle parent, const Options& opts) {
    Store& s = store();
    const TypeSchema& ts = schema(type);
    Object* p = nullptr;
    if (type != ObjectType::Figure) {
        p = find_mut(parent);
        if (!p || !can_hold(p->type, type)) {
            log_line("A " + ts.name + " cannot be created in " +
                     (p ? "a " + schema(p->type).name : std::string("a deleted object")) + ".");
            return {};
        }
    }
    // Options are applied before the object enters the store, so the first refused one simply
    // drops it and only an id is used up.
    auto o = std::make_unique<Object>();
    o->handle = Handle{s.next_id++};
    o->type = type;
    o->parent = p ? p->handle : Handle{};
    o->values.reserve(ts.props.size());
    for (const PropertySpec& spec : ts.props) o->values.push_back(default_of(spec));
    store_value(*o, "Type", ts.name);
    store_value(*o, "Parent", o->parent);
    for (const auto& [name, v] : opts)
        if (!apply(*o, name, v)) return {};
    const Handle h = o->handle;
    s.objects.emplace(h.id, std::move(o));
    // This comes after the options, so that labels start with the chosen font size and colours,
    // and after the insertion, since the axes is found by its handle.
    if (type == ObjectType::Axes) renew_axes_labels(h);
    if (p) {
        // Appending keeps children in creation order, which get() reverses for "Children" and
        // delete_objects() relies on when it picks a new current axes.
        p->children.push_back(h);
    } else {
        s.figures.push_back(h);
        s.current_figure = h;
    }
    notify(h);
    return h;
}

bool set(Handle h, std::string_view name, const Value& v) {
    Object* o = find_mut(h);
    if (!o) {
        log_line("Invalid or deleted object.");
        return false;
    }
    const bool ok = apply(*o, name, v);
    if (ok) notify(h);
    return ok;
}

bool set(Handle h, const Options& opts) {
    bool ok = true;
    // The call stands left of && so that later options are still tried after a refusal;
    // create_object() stops at the first one instead.
    for (const auto& [name, v] : opts) ok = set(h, name, v) && ok;
    return ok;
}

// CData of any other kind counts as 0 x 0, which image_extent_data() then treats as a single
// pixel.
std::array<int, 2> cdata_size(const Object& img) {
    const Value& c = img.value("CData");
    if (const ColorArray* a = c.array()) return {a->rows, a->cols};
    if (const Image8* a = c.image8()) return {a->rows, a->cols};
    return {0, 0};
}

Value image_extent_data(const Object& image, bool x) {
    const std::vector<double>& given = image.vec(x ? "XData" : "YData");
    const auto [rows, cols] = cdata_size(image);
    // For an image of 4 columns, no XData gives {1, 4} and XData {5} gives {5, 8}. The floor of 1
    // keeps an image without data at {1, 1}.
    const double n = std::max(1, x ? cols : rows);
    if (given.size() >= 2) return given;  // the first and last values count
    // one value is the first pixel's centre, the others follow one unit apart
    if (given.size() == 1) return std::vector<double>{given[0], given[0] + n - 1};
    return std::vector<double>{1.0, n};
}

// The resolver is asked first for axes properties other than Children and returns nullopt to let
// the stored value through. It has to read stored values with Object::value(): calling get() for
// the property it is resolving would recurse.
void set_axes_auto_value(AxesAutoValue resolver) { g_axes_auto_value = resolver; }

Value get(Handle h, std::string_view name) {
    const Object* o = lookup(h);
    if (!o) {
        log_line("Invalid or deleted object.");
        return {};
    }
    const TypeSchema& ts = schema(o->type);
    const int i = ts.index_of(name);
    if (i < 0) {
        log_line("There is no " + std::string(name) + " property on the " + ts.name + " class.");
        return {};
    }
    // From here on the schema's own spelling is used, so the comparisons and the resolver do not
    // depend on how the caller wrote the name.
    const std::string& canonical = ts.props[static_cast<size_t>(i)].name;
    if (canonical == "Children") {
        std::vector<Handle> newest_first(o->children.rbegin(), o->children.rend());
        return newest_first;
    }
    if (o->type == ObjectType::Axes && g_axes_auto_value)
        if (std::optional<Value> v = g_axes_auto_value(h, canonical)) return *v;
    if (o->type == ObjectType::Image && (canonical == "XData" || canonical == "YData"))
        return image_extent_data(*o, canonical == "XData");
    return o->values[static_cast<size_t>(i)];
}

// The typed getters keep the Value in a local because number(), text() and the like point into it,
// and they return copies. A dead handle or unknown name is logged by get() and arrives here as an
// empty value, hence NaN.
double get_number(Handle h, std::string_view name) {
    const Value v = get(h, name);
    return v.number() ? *v.number() : std::numeric_limits<double>::quiet_NaN();
}

std::string get_text(Handle h, std::string_view name) {
    const Value v = get(h, name);
    return v.text() ? *v.text() : std::string();
}

std::vector<double> get_vector(Handle h, std::string_view name) {
    const Value v = get(h, name);
    return v.vector() ? *v.vector() : std::vector<double>{};
}

std::vector<std::string> get_strings(Handle h, std::string_view name) {
    const Value v = get(h, name);
    return v.strings() ? *v.strings() : std::vector<std::string>{};
}

Handle get_handle(Handle h, std::string_view name) {
    const Value v = get(h, name);
    return v.handle() ? *v.handle() : Handle{};
}

std::optional<Rgb> get_rgb(Handle h, std::string_view name) {
    const Value v = get(h, name);
    const auto* p = v.vector();
    if (!p || p->size() != 3) return std::nullopt;
    return Rgb{(*p)[0], (*p)[1], (*p)[2]};
}

std::vector<std::string> property_names(Handle h) {
    std::vector<std::string> out;
    if (const Object* o = lookup(h))
        for (const PropertySpec& spec : schema(o->type).props) out.push_back(spec.name);
    return out;
}

// A handle that finds no object widens the search to every figure. The starting object itself can
// match.
std::vector<Handle> findobj(Handle under, std::string_view name, const Value& v) {
    std::vector<Handle> out;
    if (const Object* o = lookup(under)) {
        search(*o, name, v, true, out);
    } else {
        for (Handle f : store().figures)
            if (const Object* fo = lookup(f)) search(*fo, name, v, true, out);
    }
    return out;
}

void delete_object(Handle h) { delete_objects({h}); }

// All at once, so that clearing an axes of many objects walks its children once instead of
// once per object.
void delete_objects(const std::vector<Handle>& hs) {
    Store& s = store();
    std::unordered_set<std::uint64_t> doomed;  // every object that goes
    std::vector<Handle> roots, figs;          // the given objects still there; their figures
    for (Handle h : hs) {
        const Object* o = lookup(h);
        // Given {axes, its line}, the line is already doomed and is skipped. Given {line, axes},
        // both become roots, and the parent test below passes over the axes because it goes too.
        if (!o || doomed.count(h.id)) continue;
        std::vector<Handle> subtree;
        collect_subtree(*o, subtree);
        for (Handle d : subtree) doomed.insert(d.id);
        roots.push_back(h);
        // Found now, while the parent chain is intact. The figure may itself be doomed, and the
        // listener then receives a handle that no longer resolves.
        if (const Handle fig = ancestor_figure(h); fig && std::find(figs.begin(), figs.end(), fig) == figs.end())
            figs.push_back(fig);
    }
    if (roots.empty()) return;
    auto gone = [&](Handle h) { return doomed.count(h.id) != 0; };

    std::vector<Object*> parents;  // that lose children and stay
    for (Handle h : roots) {
        Object* p = find_mut(lookup(h)->parent);
        if (p && !gone(p->handle) && std::find(parents.begin(), parents.end(), p) == parents.end())
            parents.push_back(p);
    }
    for (Object* p : parents) {
        std::erase_if(p->children, gone);
        ++p->version;
        if (p->type == ObjectType::Figure && gone(*p->value("CurrentAxes").handle())) {
            // The loop ends on the newest axes left; with none left CurrentAxes becomes a null
            // handle.
            Handle next;
            for (Handle c : p->children)
                if (const Object* co = lookup(c); co && co->type == ObjectType::Axes) next = c;
            store_value(*p, "CurrentAxes", next);
        }
        if (p->type == ObjectType::Axes) {
            // a legend keeps its entries in step with the lines it labels
            for (Handle c : p->children) {
                Object* lg = find_mut(c);
                if (!lg || lg->type != ObjectType::Legend) continue;
                std::vector<Handle> lines = *lg->value("PlotChildren").handles();
                std::vector<std::string> labels = *lg->value("String").strings();
                // The type test needs the doomed line still in the store, so this must run before
                // the objects are erased.
                auto line_gone = [&](Handle l) {
                    const Object* lo = lookup(l);
                    return lo && lo->type == ObjectType::Line && gone(l);
                };
                if (std::none_of(lines.begin(), lines.end(), line_gone)) continue;
                // Going from the back, an erase never shifts an index still to be visited. Lines
                // {a, b, c} labelled {"A", "B", "C"} with b deleted leave {a, c} and {"A", "C"};
                // the size test covers a label list shorter than the lines.
                for (size_t i = lines.size(); i-- > 0;)
                    if (line_gone(lines[i])) {
                        lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
                        if (i < labels.size()) labels.erase(labels.begin() + static_cast<ptrdiff_t>(i));
                    }
                store_value(*lg, "PlotChildren", lines);
                store_value(*lg, "String", labels);
            }
        }
    }
    // The current figure changes only when it was among the deleted, and then to the most recently
    // created one left.
    if (std::erase_if(s.figures, gone) > 0 && gone(s.current_figure))
        s.current_figure = s.figures.empty() ? Handle{} : s.figures.back();
    // Freed last, since the steps above still look up doomed objects.
    for (std::uint64_t id : doomed) s.objects.erase(id);
    // One call per figure however many objects went, made once the tree is complete again so that
    // a listener can read it.
    if (s.listener)
        for (Handle fig : figs) s.listener(fig);
}

void reset_properties(Handle h, const std::vector<std::string>& keep) {
    Object* o = find_mut(h);
    if (!o) return;
    const TypeSchema& ts = schema(o->type);
    // Defaults go straight into the slots; through apply() they would switch the matching modes to
    // manual.
    for (size_t i = 0; i < ts.props.size(); ++i) {
        const PropertySpec& spec = ts.props[i];
        if (spec.read_only) continue;
        if (std::any_of(keep.begin(), keep.end(), [&](const std::string& k) { return strcmpi(k, spec.name); }))
            continue;
        o->values[i] = default_of(spec);
    }
    ++o->version;
    notify(h);
}

void renew_axes_labels(Handle ax) {
    Object* o = find_mut(ax);
    if (!o || o->type != ObjectType::Axes) return;
    // The old label is erased first, because make_label() overwrites the handle the axes keeps to
    // it. A null handle skips the erase. Handles that callers kept to the old labels go dead.
    for (const char* which : {"Title", "XLabel", "YLabel", "ZLabel"}) {
        if (const Value& old = o->value(which); old.handle() && *old.handle())
            store().objects.erase(old.handle()->id);
        make_label(*o, which);
    }
    notify(ax);
}

Handle current_figure() {
    // Gives no handle before the first figure is made or after the last one is deleted; it does
    // not create one.
    Store& s = store();
    return is_valid(s.current_figure) ? s.current_figure : Handle{};
}

void set_current_figure(Handle fig) {
    // Anything but a live figure is ignored, and the listener is not told of the switch.
    const Object* o = lookup(fig);
    if (o && o->type == ObjectType::Figure) store().current_figure = fig;
}

// There is one listener: a new one replaces the former, and an empty function turns notification
// off.
void set_change_listener(std::function<void(Handle figure)> listener) {
    store().listener = std::move(listener);
}

}  // namespace cw::gfx
