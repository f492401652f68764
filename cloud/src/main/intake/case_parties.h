#pragma once
// Who is who in a new-case text: the client, the suspect, the pair of parties and the sides they take.

#include <optional>
#include <string>
#include <utility>

namespace vemo::cloud::main {

// The party the user acts for; a self word counts as none.
std::optional<std::wstring> find_client_name(const std::wstring& text);
// The two to four Chinese characters standing alone right before the first 涉嫌.
std::optional<std::wstring> find_suspect(const std::wstring& text);

struct CaseSides {
  std::optional<std::wstring> plaintiff;
  std::optional<std::wstring> defendant;
  std::string role;  // "plaintiff", "defendant" or ""
  // Two parties whose sides are unknown, kept for the title.
  std::optional<std::pair<std::wstring, std::wstring>> pair;
};

// The sides of a civil (or not yet known) case, from the text with case number, cause and court taken out.
CaseSides find_case_sides(const std::wstring& text, const std::string& own_role,
                          const std::optional<std::wstring>& client);

}  // namespace vemo::cloud::main
