#include "main/intake/case_clues.h"

#include <regex>
#include <vector>

#include "core/shipped.h"
#include "main/intake/party_name.h"
#include "main/intake/wide_text.h"

namespace vemo::cloud::main {

namespace {
std::wstring han(const wchar_t* count) { return std::wstring(L"[") + kHan + L"]" + count; }

const std::wregex& case_number_pattern() {
  static const std::wregex kPattern(L"[(（]\\s*(\\d{4})\\s*[)）]\\s*(?:(" + han(L"{1,3}") + L"\\d{2,6}|最高法|" +
                                    han(L"{1,3}") + L")\\s*)?(" + han(L"{1,6}") + L")\\s*(\\d{1,7})\\s*号");
  return kPattern;
}

const wchar_t* const kCourtSuffixes[] = {L"人民法院", L"仲裁委员会", L"仲裁院"};
constexpr size_t kCourtMaxLength = 20;
const wchar_t* const kLeadingFillers[] = {
    L"已经", L"已", L"收到", L"接到", L"向", L"由", L"在", L"经", L"被", L"到", L"去", L"是",
    L"为", L"的", L"了", L"将", L"把", L"和", L"与", L"跟", L"对", L"本案", L"该案", L"此案",
    L"该", L"本", L"我方", L"我们", L"我", L"上周", L"昨天", L"今天", L"前天", L"拟", L"准备", L"打算",
    L"计划", L"决定", L"想", L"要", L"欲", L"起诉至", L"起诉到", L"诉至", L"诉到", L"提交", L"递交"};

bool starts_with(const std::wstring& text, std::wstring_view word, size_t at = 0) {
  return text.size() >= at + word.size() && text.compare(at, word.size(), word) == 0;
}

// The shortest run of Chinese characters ending with a court suffix, from the earliest start that has one.
std::optional<std::wstring> court_run(const std::wstring& text) {
  bool any = false;
  for (const wchar_t* suffix : kCourtSuffixes) any = any || text.find(suffix) != std::wstring::npos;
  if (!any) return std::nullopt;
  for (size_t start = 0; start < text.size(); ++start) {
    size_t end = start;
    while (end < text.size() && end - start < kCourtMaxLength && is_han(text[end])) ++end;
    std::wstring run = text.substr(start, end - start);
    size_t shortest = 0;
    for (const wchar_t* suffix : kCourtSuffixes) {
      size_t at = run.find(suffix);
      size_t stop = at == std::wstring::npos ? 0 : at + std::wstring_view(suffix).size();
      if (stop > 0 && (shortest == 0 || stop < shortest)) shortest = stop;
    }
    if (shortest > 0) return run.substr(0, shortest);
  }
  return std::nullopt;
}

std::wstring without_leading_fillers(std::wstring court) {
  // In 2024年3月5日在某区人民法院 the run starts at 日.
  if (std::wstring_view(L"日月年号时").find(court[0]) != std::wstring_view::npos) {
    for (const wchar_t* word : kLeadingFillers) {
      if (starts_with(court, word, 1)) {
        court.erase(0, 1);
        break;
      }
    }
  }
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (const wchar_t* word : kLeadingFillers) {
      std::wstring_view w(word);
      if (starts_with(court, w) && court.size() - w.size() >= 2) {
        court.erase(0, w.size());
        dropped = true;
      }
    }
  }
  return court;
}

struct NamedCause {
  std::wstring name;
  std::string code;
  std::string case_type;
};

const std::vector<NamedCause>& dictionary_causes() {
  static const std::vector<NamedCause> kCauses = [] {
    std::vector<NamedCause> out;
    for (const char* type : {"civil", "criminal", "administrative"}) {
      const json& root = shipped_json(std::string("case-causes/") + type + ".json");
      std::vector<const json*> pending{&root.at("causes")};
      while (!pending.empty()) {
        const json* nodes = pending.back();
        pending.pop_back();
        for (const json& node : *nodes) {
          out.push_back({widen(node.at("name").get<std::string>()), node.at("code").get<std::string>(), type});
          if (node.contains("children")) pending.push_back(&node.at("children"));
        }
      }
    }
    return out;
  }();
  return kCauses;
}

std::wstring client_word() { return std::wstring(L"(?:") + kSelfWord + L"|委托人|当事人)"; }
const wchar_t* const kDefendantClues[] = {L"被诉", L"被起诉", L"应诉通知", L"起诉状副本", L"答辩状", L"被申请"};
}  // namespace

std::optional<CaseNumberMatch> find_case_number(const std::wstring& text) {
  std::wsmatch m;
  if (!std::regex_search(text, m, case_number_pattern())) return std::nullopt;
  return CaseNumberMatch{L"(" + m[1].str() + L")" + m[2].str() + m[3].str() + m[4].str() + L"号", m[0].str(),
                         static_cast<size_t>(m.position(0))};
}

bool is_case_number(const std::string& utf8) {
  std::wstring text = widen(utf8);
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\u3000'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  text.erase(0, start);
  return std::regex_match(text, case_number_pattern());
}

std::optional<std::wstring> find_court(const std::wstring& text) {
  auto run = court_run(text);
  if (!run) return std::nullopt;
  return without_leading_fillers(*run);
}

std::optional<CauseMatch> find_cause(const std::wstring& text) {
  const NamedCause* best = nullptr;
  size_t best_at = 0;
  for (const NamedCause& c : dictionary_causes()) {
    if (c.name.size() < 3) continue;
    size_t at = text.find(c.name);
    if (at == std::wstring::npos) continue;
    if (!best || c.name.size() > best->name.size() || (c.name.size() == best->name.size() && at < best_at)) {
      best = &c;
      best_at = at;
    }
  }
  if (!best) return std::nullopt;
  return CauseMatch{best->name, best->code, best->case_type};
}

std::string find_own_role(const std::wstring& text) {
  static const std::wregex kStated(client_word() + L"(?:是|为|作为|系)(原告|申请人|被告|被申请人)");
  static const std::wregex kPlaintiffClue(client_word() +
                                          L"(?:准备|打算|要|已经|已|想|现在)?(?:起诉|状告|提起诉讼|申请仲裁|提起仲裁)"
                                          L"|(?:主张|要求)(?:对方|其)?" +
                                          han(L"{0,6}") + L"(?:支付|赔偿|返还|偿还|解除|继续履行)");
  std::wsmatch m;
  if (std::regex_search(text, m, kStated)) {
    return m[1] == L"原告" || m[1] == L"申请人" ? "plaintiff" : "defendant";
  }
  for (const wchar_t* clue : kDefendantClues) {
    if (text.find(clue) != std::wstring::npos) return "defendant";
  }
  return std::regex_search(text, kPlaintiffClue) ? "plaintiff" : "";
}

}  // namespace vemo::cloud::main
