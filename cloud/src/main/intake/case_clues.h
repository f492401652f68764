#pragma once
// The clues of a new-case text that do not depend on the parties: case number, court, cause and the side
// the user's client is on.

#include <optional>
#include <string>

namespace vemo::cloud::main {

struct CaseNumberMatch {
  std::wstring case_no;  // (2024)京0105民初12345号: ASCII parentheses, no spaces
  std::wstring text;     // as typed
  size_t index = 0;
};

std::optional<CaseNumberMatch> find_case_number(const std::wstring& text);
// True when the whole trimmed text is one case number, in any of the ways it may be typed.
bool is_case_number(const std::string& utf8);

std::optional<std::wstring> find_court(const std::wstring& text);

struct CauseMatch {
  std::wstring name;
  std::string code;       // empty when the cause is not from a dictionary
  std::string case_type;  // the dictionary's case type
};
// The longest cause name of the civil, criminal and administrative dictionaries that the text holds (the
// earliest of equally long ones); names of two characters are ordinary words (警告, 罚款) and count not.
std::optional<CauseMatch> find_cause(const std::wstring& text);

// "plaintiff", "defendant" or "" from the cues of the text.
std::string find_own_role(const std::wstring& text);

}  // namespace vemo::cloud::main
