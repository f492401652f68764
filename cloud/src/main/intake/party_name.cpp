#include "main/intake/party_name.h"

#include <algorithm>
#include <cwchar>

#include "main/intake/wide_text.h"

namespace vemo::cloud::main {

namespace {
// Whitespace and the punctuation that ends a party name.
constexpr const wchar_t* kPunctuation = L"\\s，,。.；;、：:！!？?（）()「」“”\"'";

const wchar_t* const kOrganisationSuffixes[] = {
    L"有限责任公司", L"股份有限公司", L"有限公司", L"公司", L"集团", L"银行", L"支行", L"分行", L"厂", L"中心",
    L"事务所", L"合作社", L"研究院", L"医院", L"学校", L"大学", L"协会", L"委员会"};

// What may follow a person's name without being part of it.
const wchar_t* const kPersonFollowers[] = {L"诉", L"与", L"和", L"跟", L"被", L"起诉", L"状告", L"有",
                                           L"发生", L"之间", L"的", L"因", L"就", L"一案", L"案", L"涉嫌"};

std::wstring joined(const wchar_t* const* words, size_t count) {
  std::wstring out;
  for (size_t i = 0; i < count; ++i) out += (i ? L"|" : L"") + std::wstring(words[i]);
  return out;
}
}  // namespace

std::wstring party_name_pattern(const std::wstring& person_not_last) {
  const std::wstring organisation_char = std::wstring(L"[^") + kPunctuation + L"诉与和跟被告起状]";
  std::wstring last_chars;
  for (const wchar_t* suffix : kOrganisationSuffixes) {
    wchar_t last = std::wstring_view(suffix).back();
    if (last_chars.find(last) == std::wstring::npos) last_chars.push_back(last);
  }
  std::wstring han = std::wstring(L"[") + kHan + L"]";
  std::wstring person = person_not_last.empty()
                            ? han + L"{2,4}?"
                            : han + L"{1,3}?(?![" + person_not_last + L"])" + han;
  return L"(?:(?=" + organisation_char + L"{1,35}[" + last_chars + L"])" + organisation_char + L"{1,30}?(?:" +
         joined(kOrganisationSuffixes, std::size(kOrganisationSuffixes)) + L")|" + person + L"(?=$|[" +
         kPunctuation + L"]|" + joined(kPersonFollowers, std::size(kPersonFollowers)) + L"))";
}

std::optional<std::wsmatch> match_near_anchors(const std::wregex& pattern, const std::wstring& text,
                                               const std::vector<std::wstring>& anchors) {
  std::vector<size_t> positions;
  for (const auto& anchor : anchors) {
    for (size_t at = text.find(anchor); at != std::wstring::npos; at = text.find(anchor, at + 1)) {
      positions.push_back(at);
    }
  }
  std::sort(positions.begin(), positions.end());
  size_t next = 0;
  for (size_t anchor : positions) {
    for (size_t start = std::max(next, anchor > kNameReach ? anchor - kNameReach : 0); start < anchor; ++start) {
      std::wsmatch m;
      auto flags = std::regex_constants::match_continuous;
      if (start > 0) flags |= std::regex_constants::match_prev_avail;
      if (std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(start), text.cend(), m, pattern, flags)) {
        return m;
      }
    }
    next = std::max(next, anchor);
  }
  return std::nullopt;
}

bool is_organisation_name(const std::wstring& name) {
  return std::any_of(std::begin(kOrganisationSuffixes), std::end(kOrganisationSuffixes),
                     [&](const wchar_t* suffix) { return name.size() > std::wcslen(suffix) && name.ends_with(suffix); });
}

bool is_self_word(const std::wstring& name) {
  return std::find(kSelfWords.begin(), kSelfWords.end(), name) != kSelfWords.end();
}

std::optional<std::wstring> party_or_none(const std::wstring& name) {
  if (name.empty() || is_self_word(name)) return std::nullopt;
  return name;
}

}  // namespace vemo::cloud::main
