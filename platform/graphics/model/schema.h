// The properties of each object type: name, kind, default and allowed values.
//
// Property names and choice values are matched without regard to case and stored in the
// spelling of this table ("Bold" is stored as "bold"). A property named P with a sibling
// PMode ("XLim" and "XLimMode") switches PMode to "manual" when P is set.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/model/value.h"

namespace cw::gfx {

enum class ObjectType { Figure, Axes, Line, Text, Image, Legend, Colorbar, Surface, Patch, Light };

enum class Kind {
    Number,   // a finite double
    Text,     // a string; a list of strings is joined into lines
    Choice,   // one of `choices` (or an alias)
    Color,    // [r g b] in 0..1, a colour letter or name, or one of the keywords in `choices`
    Vector,   // doubles; `length` fixes the count when >= 0
    Strings,  // a list of strings; a single string is a list of one
    Array,    // a ColorArray or an 8-bit image (image data, colour maps, surface matrices)
    Ref,      // one handle
    Refs,     // a list of handles
};

struct PropertySpec {
    std::string name;
    Kind kind = Kind::Number;
    Value def;
    std::vector<std::string> choices;                           // Choice values, Color keywords
    std::vector<std::pair<std::string, std::string>> aliases;  // other spelling -> choice
    int length = -1;                                            // Vector length, -1 any
    bool read_only = false;
    int mode = -1;  // the index of its sibling PMode when it has one
    // Extra check or normalisation of an accepted value (false refuses it).
    std::function<bool(Value&)> check;
};

struct TypeSchema {
    ObjectType type = ObjectType::Figure;
    std::string name;  // "figure", "axes", "line", ...
    std::vector<PropertySpec> props;
    // Property indices by a case-blind hash of the name, open addressing (-1: free). Every
    // property read goes through here, so a look-up reads a few letters of the name and
    // compares it once.
    std::vector<int> name_slots;
    int index_of(std::string_view name) const;  // -1 when the type has no such property
};

const TypeSchema& schema(ObjectType type);

// The program's default text size in points: the default FontSize of axes, texts, legends
// and colour bars created from now on (the root's default text and axes font sizes).
double default_font_size();
void set_default_font_size(double points);

// Converts a value to what the property stores; nullopt when the property refuses it.
std::optional<Value> normalise(const PropertySpec& spec, const Value& v);

// A colour letter or name ("k", "white", ...) as RGB.
std::optional<Rgb> color_by_name(std::string_view name);

}  // namespace cw::gfx
