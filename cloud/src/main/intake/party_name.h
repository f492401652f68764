#pragma once
// Party names inside a new-case text: the pattern of an organisation or a person, the user's own self words,
// and a search that tries a name only near the connector word that must follow it.

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace vemo::cloud::main {

// Pattern source (no capture group) of a party name: an organisation of one to thirty characters with its
// suffix, else a person of two to four Chinese characters; both as short as possible. A person's last
// character is never one of `person_not_last` (a look-behind the pattern language lacks).
std::wstring party_name_pattern(const std::wstring& person_not_last = L"");

inline const std::vector<std::wstring> kSelfWords = {L"我方", L"我们", L"我"};
inline constexpr const wchar_t* kSelfWord = L"我方|我们|我";

// How far from its start a match of a name and a connector word may hold that word.
inline constexpr size_t kNameReach = 40;

// The leftmost match of a pattern that begins with a party name, tried only at starts within kNameReach
// characters before one of the anchor words, so a long text with few anchors costs little.
std::optional<std::wsmatch> match_near_anchors(const std::wregex& pattern, const std::wstring& text,
                                               const std::vector<std::wstring>& anchors);

bool is_self_word(const std::wstring& name);
// True when the name ends with one of the suffixes of an organisation (公司, 银行, 医院, …).
bool is_organisation_name(const std::wstring& name);
// The name, or none when it is missing or names the user's own side.
std::optional<std::wstring> party_or_none(const std::wstring& name);

}  // namespace vemo::cloud::main
