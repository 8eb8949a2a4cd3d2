// The retained graphics objects: figures hold axes, axes hold lines, texts, images,
// surfaces, patches, lights, a legend and a colour bar. Every object has a stable handle
// and properties that are set and read by name after creation, can be found by a property
// value and deleted.
//
// The model holds data only; nothing here paints. A test can build a scene and inspect it
// without rendering it. One GUI thread uses the model.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/model/schema.h"
#include "platform/graphics/model/value.h"

namespace cw::gfx {

// The stored state of one object. The renderer reads it directly; everything else goes
// through get() and set().
struct Object {
    Handle handle;
    ObjectType type = ObjectType::Figure;
    Handle parent;
    std::vector<Handle> children;  // drawing order: oldest first
    std::vector<Value> values;     // in the order of the type's schema
    std::uint64_t version = 0;     // raised by every change of the object's own properties

    // The stored value of a property of this type (an empty value for a name outside it).
    const Value& value(std::string_view name) const;
    double number(std::string_view name) const;            // NaN when not a number
    const std::string& text(std::string_view name) const;  // "" when not a text
    const std::vector<double>& vec(std::string_view name) const;
    std::optional<Rgb> rgb(std::string_view name) const;   // nullopt for "none", "auto", ...
    bool is(std::string_view name, std::string_view choice) const;  // case-blind
    bool on(std::string_view name) const { return is(name, "on"); }
};

// The object behind a handle; nullptr when it was deleted or never existed.
const Object* lookup(Handle h);
bool is_valid(Handle h);
std::string type_of(Handle h);  // "figure", "axes", "line", ...; "" when invalid
Handle parent_of(Handle h);
std::vector<Handle> children_of(Handle h);  // drawing order, oldest first
Handle ancestor_figure(Handle h);           // the figure holding h (h itself for a figure)
std::vector<Handle> figures();              // in creation order

// A new object under `parent` (nothing for a figure), its properties set from `opts`.
// Returns no handle, and prints a console line, when the parent cannot hold that type or an
// option is refused; nothing is created then.
Handle create_object(ObjectType type, Handle parent, const Options& opts = {});

// Sets one property, or several in order. A refused name or value prints a console line,
// leaves that property as it was and returns false.
bool set(Handle h, std::string_view name, const Value& v);
bool set(Handle h, const Options& opts);

// The value of a property. Automatic values are worked out on reading: an axes in
// "auto" mode reports the limits, ticks, tick labels, CLim and camera that the next drawing
// uses. "Children" lists the newest first. An unknown name gives an empty value and a
// console line.
Value get(Handle h, std::string_view name);
double get_number(Handle h, std::string_view name);  // NaN when not a number
std::string get_text(Handle h, std::string_view name);
std::vector<double> get_vector(Handle h, std::string_view name);
std::vector<std::string> get_strings(Handle h, std::string_view name);
Handle get_handle(Handle h, std::string_view name);
std::optional<Rgb> get_rgb(Handle h, std::string_view name);

// Property names of an object's type, in table order.
std::vector<std::string> property_names(Handle h);

// `under` and every object below it whose property `name` equals `v` (compared after the
// conversion that set() applies, so "Bold" finds "bold"); an invalid `under` searches every
// figure. Axes titles and labels are not searched unless given as `under` themselves.
std::vector<Handle> findobj(Handle under, std::string_view name, const Value& v);

// Deletes objects and everything below them. Legends drop the entries of deleted lines; a
// figure whose current axes goes takes its newest remaining axes as current. Invalid
// handles are ignored.
void delete_object(Handle h);
void delete_objects(const std::vector<Handle>& hs);

// Every property back to its default except those named in `keep`.
void reset_properties(Handle h, const std::vector<std::string>& keep);

// New default title and axis labels for an axes (the old ones are deleted).
void renew_axes_labels(Handle ax);

// An image's CData size [rows cols]; [0 0] without data.
std::array<int, 2> cdata_size(const Object& img);
// An image's XData or YData as the centres of its first and last pixels: as set (one value
// is the first centre, the rest one unit apart), or [1 columns] / [1 rows] when unset.
Value image_extent_data(const Object& image, bool x);

// get() reports an axes' automatic values (limits, ticks, CLim, camera) through this
// resolver: they come from the layout, which builds on the objects, so the layout's side
// installs it before it makes an axes. nullopt leaves the stored value.
using AxesAutoValue = std::optional<Value> (*)(Handle ax, const std::string& name);
void set_axes_auto_value(AxesAutoValue resolver);

Handle current_figure();  // no handle when there is no figure
void set_current_figure(Handle fig);

// Called after every change with the figure that changed (the widget layer repaints it).
void set_change_listener(std::function<void(Handle figure)> listener);

}  // namespace cw::gfx
