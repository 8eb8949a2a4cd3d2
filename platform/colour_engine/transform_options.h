// The option text of one colour transform, e.g. "-t1 -i in.icc -b -o out.icc", and its parser.
//
// Callers build the text by plain concatenation of fixed fragments, so it may hold runs of
// blanks and leading or trailing blanks; blanks only separate. Options:
//   -t<d>        rendering intent, one digit 0..3 (default 0)
//   -i <ref>     input profile (required)
//   -b           black-point compensation
//   -p <ref>     proofing profile: a soft proof of that device
//   -o <ref>     output profile (required)
//   -r<d>        intent from the proofing profile to the output, 0..3 (default 0)
// A <ref> is a profile file path without blanks or a built-in profile: *Lab (L*a*b* on D50),
// *LabD65, *sRGB, *XYZ (names compared ignoring case).
#pragma once

#include <optional>
#include <string>

namespace cw {

struct TransformOptions {
    int intent = 0;
    std::string input;
    std::string output;
    std::string proof;  // empty: no soft proof
    bool bpc = false;
    int proof_intent = 0;

    bool proofing() const { return !proof.empty(); }
    bool operator==(const TransformOptions&) const = default;
};

// The four built-in profile names in their canonical spelling ("*Lab", "*LabD65", "*sRGB",
// "*XYZ"); empty when `ref` names none of them.
std::string builtin_profile_name(const std::string& ref);
// A reference to a built-in profile: begins with "*".
inline bool is_builtin_ref(const std::string& ref) { return !ref.empty() && ref[0] == '*'; }

// Parses an option text. On failure returns nothing and, when `error` is given, says why.
std::optional<TransformOptions> parse_transform_options(const std::string& text,
                                                        std::string* error = nullptr);

// One canonical text per distinct transform: single blanks, fixed option order, built-in names
// in canonical spelling, -r only for a soft proof. Parsing it gives the same options back.
std::string normalised_options(const TransformOptions& o);

}  // namespace cw
