/*
 * Turns handles and property values into short text for people to read. Printing a Value goes
 * through describe(), which picks the wording by the type the variant holds.
 */
#include "platform/graphics/model/value.h"

#include "platform/core/numfmt.h"

namespace cw::gfx {

std::ostream& operator<<(std::ostream& os, Handle h) { return os << "Handle(" << h.id << ")"; }
std::ostream& operator<<(std::ostream& os, const Value& v) { return os << v.describe(); }

namespace {
// (GCC 12 warns falsely about "x" + std::string + "y"; appending keeps it quiet.)
std::string quoted(const std::string& s, char open, char close) {
    std::string out(1, open);
    out += s;
    out += close;
    return out;
}
}  // namespace

// std::visit needs a match for each alternative of Storage. A new alternative wants its own
// overload: it either fails to compile or, if it converts implicitly, is described as another
// type.
std::string Value::describe() const {
    struct Describe {
        std::string operator()(std::monostate) const { return "[]"; }
        std::string operator()(double v) const { return num2str(v); }
        std::string operator()(const std::string& s) const { return quoted(s, '\'', '\''); }
        std::string operator()(const std::vector<double>& v) const { return quoted(num2str(v), '[', ']'); }
        std::string operator()(const std::vector<std::string>& v) const {
            std::string out = "{";
            for (size_t i = 0; i < v.size(); ++i) {
                // The separator goes before each element but the first, so two strings give {'a',
                // 'b'} and an empty list gives {}.
                if (i) out += ", ";
                out += '\'';
                // Quotes inside a string are not escaped; the text is for reading, not for parsing
                // back.
                out += v[i];
                out += '\'';
            }
            out += '}';
            return out;
        }
        std::string operator()(const ColorArray& a) const {
            // Arrays show only their dimensions, as the elements could run to many thousands.
            return std::to_string(a.rows) + "x" + std::to_string(a.cols) + "x" +
                   std::to_string(a.chans) + " array";
        }
        std::string operator()(const Image8& a) const {
            return std::to_string(a.rows) + "x" + std::to_string(a.cols) + "x" +
                   std::to_string(a.chans) + " uint8 array";
        }
        std::string operator()(Handle h) const { return "handle " + std::to_string(h.id); }
        std::string operator()(const std::vector<Handle>& v) const {
            // Gives the count alone, without the ids.
            return std::to_string(v.size()) + " handles";
        }
    };
    return std::visit(Describe{}, v_);
}

}  // namespace cw::gfx
