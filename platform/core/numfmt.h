// Number <-> text with the exact semantics the program's texts and settings file rely on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/array.h"

namespace cw {

// Round half away from zero (2.5 -> 3, -2.5 -> -3): the program's one rounding rule.
double round_half_away(double x);
ColorArray round_half_away(const ColorArray& a);
// Toward zero.
double fix(double x);

// x rounded half away from zero, when that lies within int's range; nullopt for NaN,
// infinities and values beyond int (a stored 1e10 must not wrap to a negative size).
std::optional<int> to_int(double x);
// x rounded half away from zero and clamped to int's range; NaN gives `nan_value`.
int clamp_to_int(double x, int nan_value = 0);

// printf-style formatting of one number with a format holding exactly one conversion
// (%f %e %g %E %G, with flags, width and precision; %d and %i print an integer value as an
// integer and anything else as %e, as a numeric desktop's sprintf does). Text around the
// conversion is kept ("x = %6.2f mm"). An invalid format throws std::invalid_argument.
std::string format_number(const std::string& fmt, double x);

// The format applied to each element in turn, results concatenated ("%15.6g" of [1 2] is two
// 15-character fields).
std::string format_numbers(const std::string& fmt, const std::vector<double>& xs);

// Up to n significant digits, no trailing zeros (num2str(x, n)): 0.5, 0.33, 1, 1e-07.
std::string num2str_sig(double x, int n);
// The default number text (num2str(x)): integers in full, other values with at least five
// significant digits (4 + the number of digits before the point, at most 16).
std::string num2str(double x);
// A row of numbers, each by num2str, separated by two blanks.
std::string num2str(const std::vector<double>& xs);

// Strict number-list parser: finite decimal numbers separated by blanks, tabs or commas,
// rows separated by ";" (a trailing ";" is allowed). Nothing is ever evaluated: "1+1", "pi",
// "3e", "NaN", "Inf", an empty text or rows of different lengths give nullopt.
std::optional<Matrix> parse_numbers(const std::string& text);
// Exactly one finite number, else nullopt.
std::optional<double> parse_number(const std::string& text);

}  // namespace cw
