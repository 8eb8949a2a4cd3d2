// Text helpers with the semantics the program's texts rely on. Texts are UTF-8 std::strings;
// case folding is ASCII only (profile names, keys and captions are compared this way).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cw {

// ASCII case folding of one character, without the C library's locale look-up.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string s);
std::string upper(std::string s);

// Whole texts equal ignoring case.
bool strcmpi(std::string_view a, std::string_view b);
// First n characters equal ignoring case; false when either text is shorter than n.
bool strncmpi(const std::string& a, const std::string& b, size_t n);
// First n characters equal (case matters); false when either text is shorter than n.
bool strncmp_n(const std::string& a, const std::string& b, size_t n);

// Every occurrence of `from` replaced by `to` (an empty `from` changes nothing).
std::string strrep(const std::string& s, const std::string& from, const std::string& to);

// Leading delimiters skipped, the token runs up to the next delimiter; the remainder starts
// at that delimiter (strtok). The default delimiters are white space.
std::pair<std::string, std::string> strtok(const std::string& s,
                                           const std::string& delims = " \t\n\r\f\v");

// Trailing white space and NUL characters removed.
std::string deblank(const std::string& s);
// Leading and trailing white space (and NULs) removed.
std::string strtrim(const std::string& s);

// Split at every occurrence of a delimiter character (empty fields kept).
std::vector<std::string> split(const std::string& s, char delim);
std::string join(const std::vector<std::string>& parts, const std::string& sep);

// The number of characters of a UTF-8 text (not of its bytes): every byte that does not
// continue a character counts once, so a malformed text is still counted, never refused.
size_t utf8_length(const std::string& s);

bool starts_with(const std::string& s, const std::string& prefix);
bool ends_with(const std::string& s, const std::string& suffix);

}  // namespace cw
