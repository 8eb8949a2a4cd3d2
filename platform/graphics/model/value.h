// Handles and property values of graphics objects.
//
// Every property of every object holds a Value, so properties can be set and read by name,
// compared when objects are searched by a property, and listed as creation options:
//   plot(ax, x, y, {{"Color", {0.2, 0.2, 0.2}}, {"LineStyle", ":"}, {"LineWidth", 1.5}});
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/array.h"

namespace cw::gfx {

// A stable id of a graphics object. Ids are never reused within a run, so a handle of a
// deleted object stays invalid; id 0 is no object.
struct Handle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Handle, Handle) = default;
    friend auto operator<=>(Handle, Handle) = default;
};
std::ostream& operator<<(std::ostream& os, Handle h);

using Rgb = std::array<double, 3>;

class Value {
public:
    using Storage = std::variant<std::monostate, double, std::string, std::vector<double>,
                                 std::vector<std::string>, ColorArray, Image8, Handle,
                                 std::vector<Handle>>;

    Value() = default;  // "empty", like [] : clears lists and arrays
    Value(double v) : v_(v) {}
    Value(int v) : v_(static_cast<double>(v)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::vector<double> v) : v_(std::move(v)) {}
    Value(std::initializer_list<double> v) : v_(std::vector<double>(v)) {}
    Value(const Rgb& c) : v_(std::vector<double>(c.begin(), c.end())) {}
    Value(std::vector<std::string> v) : v_(std::move(v)) {}
    // (strings, not const char*, so that {0, 0, 0} is a colour and not a list of null texts)
    Value(std::initializer_list<std::string> v) : v_(std::vector<std::string>(v)) {}
    Value(ColorArray a) : v_(std::move(a)) {}
    Value(Image8 a) : v_(std::move(a)) {}
    Value(Handle h) : v_(h) {}
    Value(std::vector<Handle> h) : v_(std::move(h)) {}

    bool empty() const { return std::holds_alternative<std::monostate>(v_); }
    const double* number() const { return std::get_if<double>(&v_); }
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    const std::vector<double>* vector() const { return std::get_if<std::vector<double>>(&v_); }
    const std::vector<std::string>* strings() const {
        return std::get_if<std::vector<std::string>>(&v_);
    }
    const ColorArray* array() const { return std::get_if<ColorArray>(&v_); }
    const Image8* image8() const { return std::get_if<Image8>(&v_); }
    const Handle* handle() const { return std::get_if<Handle>(&v_); }
    const std::vector<Handle>* handles() const { return std::get_if<std::vector<Handle>>(&v_); }
    const Storage& storage() const { return v_; }

    bool operator==(const Value& o) const = default;

    // A short description for console lines ("[0.2 0.2 0.2]", "'off'", "256x256x3 array").
    std::string describe() const;

private:
    Storage v_;
};

// Values print as describe() says (test failure messages among others).
std::ostream& operator<<(std::ostream& os, const Value& v);

// Name-value pairs given at creation or to set() all at once.
using Options = std::vector<std::pair<std::string, Value>>;

}  // namespace cw::gfx
