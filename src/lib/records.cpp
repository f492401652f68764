#include "lib/records.h"

#include <array>
#include <limits>

#include "lib/json_text.h"
#include "lib/text/utf8.h"

namespace vemo {

using nlohmann::json;
using nlohmann::ordered_json;

std::string_view status_text(CandidateStatus status) {
  switch (status) {
    case CandidateStatus::ready: return "ready";
    case CandidateStatus::review: return "review";
    case CandidateStatus::excluded: return "excluded";
  }
  return "review";
}

namespace {

// Every text goes through here so a reply can always be written.
ordered_json text(const std::string& s) {
  if (is_valid_utf8(s)) return s;
  return utf8_lossy(s);
}

template <class T>
ordered_json optional_text(const std::optional<T>& v) {
  if (!v) return nullptr;
  return text(*v);
}

ordered_json optional_number(const std::optional<std::uint64_t>& v) {
  if (!v) return nullptr;
  return *v;
}

ordered_json text_list(const std::vector<std::string>& items) {
  ordered_json a = ordered_json::array();
  for (const auto& s : items) a.push_back(text(s));
  return a;
}

// ---- LocalCase, written as text ----

void append_optional_string(std::string& out, const std::optional<std::string>& v) {
  if (v) {
    append_json_string(out, *v);
  } else {
    out.append("null");
  }
}

void append_optional_number(std::string& out, const std::optional<std::uint64_t>& v) {
  if (v) {
    append_json_number(out, *v);
  } else {
    out.append("null");
  }
}

void append_local_cases(std::string& out, const std::vector<LocalCase>& cases) {
  out.push_back('[');
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json(out, cases[i]);
  }
  out.push_back(']');
}

}  // namespace

void to_json(ordered_json& j, const CandidateStatus& status) { j = std::string(status_text(status)); }

void to_json(ordered_json& j, const CaseCandidate& c) {
  j = ordered_json::object();
  j["id"] = text(c.id);
  j["sourcePath"] = text(c.sourcePath);
  j["folderName"] = text(c.folderName);
  j["suggestedName"] = text(c.suggestedName);
  j["caseNumber"] = optional_text(c.caseNumber);
  j["role"] = text(c.role);
  j["stage"] = text(c.stage);
  j["fileCount"] = c.fileCount;
  j["totalBytes"] = c.totalBytes;
  j["latestModified"] = optional_number(c.latestModified);
  j["confidence"] = static_cast<std::uint64_t>(c.confidence);
  j["status"] = c.status;
  j["selected"] = c.selected;
  j["sampleFiles"] = text_list(c.sampleFiles);
  j["reasons"] = text_list(c.reasons);
}

void to_json(ordered_json& j, const CloudCaseBinding& b) {
  j = ordered_json::object();
  j["localCaseId"] = text(b.localCaseId);
  j["cloudCaseId"] = text(b.cloudCaseId);
}

void to_json(ordered_json& j, const LocalCase& c) {
  std::string written;
  append_json(written, c);
  j = ordered_json::parse(written);
}

void to_json(ordered_json& j, const CaseFile& f) {
  j = ordered_json::object();
  j["clientFileId"] = text(f.clientFileId);
  j["name"] = text(f.name);
  j["relativePath"] = text(f.relativePath);
  j["mimeType"] = optional_text(f.mimeType);
  j["sizeBytes"] = std::to_string(f.sizeBytes);
  j["modifiedAt"] = optional_number(f.modifiedAt);
}

void to_json(ordered_json& j, const ScanResult& r) {
  j = ordered_json::object();
  j["rootPath"] = text(r.rootPath);
  j["scannedFolders"] = r.scannedFolders;
  j["scannedFiles"] = r.scannedFiles;
  j["elapsedMs"] = r.elapsedMs;
  j["candidates"] = ordered_json::array();
  for (const auto& c : r.candidates) j["candidates"].push_back(c);
}

void to_json(ordered_json& j, const CreateCasesResult& r) { j = ordered_json::parse(to_json_text(r)); }

std::string to_json_text(const ordered_json& value) {
  return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

void append_json(std::string& out, const LocalCase& c) {
  out.append("{\"id\":");
  append_json_string(out, c.id);
  out.append(",\"name\":");
  append_json_string(out, c.name);
  out.append(",\"role\":");
  append_json_string(out, c.role);
  out.append(",\"stage\":");
  append_json_string(out, c.stage);
  out.append(",\"sourcePath\":");
  append_json_string(out, c.sourcePath);
  out.append(",\"fileCount\":");
  append_json_number(out, c.fileCount);
  out.append(",\"latestModified\":");
  append_optional_number(out, c.latestModified);
  out.append(",\"createdAt\":");
  append_json_number(out, c.createdAt);
  out.append(",\"cloudCaseId\":");
  append_optional_string(out, c.cloudCaseId);
  out.append(",\"syncStatus\":");
  append_json_string(out, c.syncStatus);
  out.push_back('}');
}

std::string to_json_text(const CreateCasesResult& r) {
  std::string out("{\"created\":");
  append_json_number(out, r.created);
  out.append(",\"updated\":");
  append_json_number(out, r.updated);
  out.append(",\"skipped\":");
  append_json_number(out, r.skipped);
  out.append(",\"cases\":");
  append_local_cases(out, r.cases);
  out.push_back('}');
  return out;
}

// ---- Reading ---------------------------------------------------------------------------------

namespace {

using Reason = std::optional<std::string>;

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return v.get<bool>() ? "布尔值 true" : "布尔值 false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "整数 " + v.dump();
    case json::value_t::number_float: return "浮点数 " + v.dump();
    case json::value_t::string:
      return "字符串 " + v.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array: return "数组";
    case json::value_t::object: return "对象";
    default: return "无法识别的值";
  }
}

std::string wrong_type(const json& v, std::string_view expected) { return wrong_json_type(v, expected); }

Reason read_text(const json& v, std::string& out) {
  if (!v.is_string()) return wrong_type(v, "字符串");
  out = v.get<std::string>();
  return std::nullopt;
}

Reason read_optional_text(const json& v, std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
    return std::nullopt;
  }
  if (!v.is_string()) return wrong_type(v, "字符串或 null");
  out = v.get<std::string>();
  return std::nullopt;
}

// An integer in [0, max]; fractions and exponents are not integers even when whole.
Reason read_unsigned(const json& v, std::uint64_t max, std::string_view width, std::uint64_t& out) {
  // The parser stores non-negative integers as unsigned; values built in code may be signed.
  const bool integer = v.is_number_integer();  // true for signed and unsigned alike
  if (!integer) return wrong_type(v, width);
  if (!v.is_number_unsigned() && v.get<std::int64_t>() < 0) {
    return "数值无效：整数 " + v.dump() + " 超出范围，应为" + std::string(width);
  }
  const auto n = v.is_number_unsigned() ? v.get<std::uint64_t>() : static_cast<std::uint64_t>(v.get<std::int64_t>());
  if (n > max) return "数值无效：整数 " + v.dump() + " 超出范围，应为" + std::string(width);
  out = n;
  return std::nullopt;
}

constexpr std::string_view kU64 = "0 到 18446744073709551615 的整数（u64）";
constexpr std::string_view kU8 = "0 到 255 的整数（u8）";

Reason read_u64(const json& v, std::uint64_t& out) {
  return read_unsigned(v, std::numeric_limits<std::uint64_t>::max(), kU64, out);
}

Reason read_optional_u64(const json& v, std::optional<std::uint64_t>& out) {
  if (v.is_null()) {
    out.reset();
    return std::nullopt;
  }
  std::uint64_t n = 0;
  if (!v.is_number()) return wrong_type(v, std::string(kU64) + "或 null");
  if (auto r = read_u64(v, n)) return r;
  out = n;
  return std::nullopt;
}

Reason read_u8(const json& v, std::uint8_t& out) {
  std::uint64_t n = 0;
  if (auto r = read_unsigned(v, 255, kU8, n)) return r;
  out = static_cast<std::uint8_t>(n);
  return std::nullopt;
}

Reason read_bool(const json& v, bool& out) {
  if (!v.is_boolean()) return wrong_type(v, "布尔值 true 或 false");
  out = v.get<bool>();
  return std::nullopt;
}

Reason read_text_list(const json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return wrong_type(v, "字符串数组");
  std::vector<std::string> items;
  items.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_string()) return "第 " + std::to_string(i + 1) + " 个元素" + wrong_type(v[i], "字符串");
    items.push_back(v[i].get<std::string>());
  }
  out = std::move(items);
  return std::nullopt;
}

constexpr std::string_view kStatusChoices = "应为 \"ready\"、\"review\"、\"excluded\" 之一";

Reason status_from_word(const std::string& word, CandidateStatus& out) {
  if (word == "ready") out = CandidateStatus::ready;
  else if (word == "review") out = CandidateStatus::review;
  else if (word == "excluded") out = CandidateStatus::excluded;
  else return "未知的状态 " + json(word).dump(-1, ' ', false, json::error_handler_t::replace) + "，" +
              std::string(kStatusChoices);
  return std::nullopt;
}

// The text form, or the single-entry object form {"review": null}.
Reason read_status(const json& v, CandidateStatus& out) {
  if (v.is_string()) return status_from_word(v.get<std::string>(), out);
  if (v.is_object() && v.size() == 1) {
    const auto it = v.begin();
    if (auto r = status_from_word(it.key(), out)) return r;
    if (!it.value().is_null()) return "状态 \"" + it.key() + "\" 的取值" + wrong_type(it.value(), "null");
    return std::nullopt;
  }
  return wrong_type(v, std::string("状态文本，") + std::string(kStatusChoices));
}

template <class Rec>
struct FieldSpec {
  const char* key;
  bool may_be_absent;
  Reason (*read)(const json&, Rec&);
};

const std::array<FieldSpec<CaseCandidate>, 15> kCandidateFields{{
    {"id", false, [](const json& v, CaseCandidate& c) { return read_text(v, c.id); }},
    {"sourcePath", false, [](const json& v, CaseCandidate& c) { return read_text(v, c.sourcePath); }},
    {"folderName", false, [](const json& v, CaseCandidate& c) { return read_text(v, c.folderName); }},
    {"suggestedName", false, [](const json& v, CaseCandidate& c) { return read_text(v, c.suggestedName); }},
    {"caseNumber", true, [](const json& v, CaseCandidate& c) { return read_optional_text(v, c.caseNumber); }},
    {"role", false, [](const json& v, CaseCandidate& c) { return read_text(v, c.role); }},
    {"stage", false, [](const json& v, CaseCandidate& c) { return read_text(v, c.stage); }},
    {"fileCount", false, [](const json& v, CaseCandidate& c) { return read_u64(v, c.fileCount); }},
    {"totalBytes", false, [](const json& v, CaseCandidate& c) { return read_u64(v, c.totalBytes); }},
    {"latestModified", true,
     [](const json& v, CaseCandidate& c) { return read_optional_u64(v, c.latestModified); }},
    {"confidence", false, [](const json& v, CaseCandidate& c) { return read_u8(v, c.confidence); }},
    {"status", false, [](const json& v, CaseCandidate& c) { return read_status(v, c.status); }},
    {"selected", false, [](const json& v, CaseCandidate& c) { return read_bool(v, c.selected); }},
    {"sampleFiles", false, [](const json& v, CaseCandidate& c) { return read_text_list(v, c.sampleFiles); }},
    {"reasons", false, [](const json& v, CaseCandidate& c) { return read_text_list(v, c.reasons); }},
}};

const std::array<FieldSpec<CloudCaseBinding>, 2> kBindingFields{{
    {"localCaseId", false, [](const json& v, CloudCaseBinding& b) { return read_text(v, b.localCaseId); }},
    {"cloudCaseId", false, [](const json& v, CloudCaseBinding& b) { return read_text(v, b.cloudCaseId); }},
}};

template <class Rec, std::size_t N>
Reason read_element(const json& v, const std::array<FieldSpec<Rec>, N>& fields, std::string_view name,
                    Rec& out) {
  static const json kNull = nullptr;
  if (v.is_object()) {
    for (const auto& f : fields) {
      const auto it = v.find(f.key);
      if (it == v.end()) {
        if (f.may_be_absent) {
          f.read(kNull, out);
          continue;
        }
        return std::string("缺少字段 `") + f.key + "`";
      }
      if (auto r = f.read(*it, out)) return std::string("字段 `") + f.key + "` " + *r;
    }
    return std::nullopt;
  }
  if (v.is_array()) {
    const std::string expectation = "struct " + std::string(name) + " with " + std::to_string(N) + " elements";
    if (v.size() < N) return "元素个数无效：" + std::to_string(v.size()) + "，应为 " + expectation;
    if (v.size() > N) return "元素个数无效：" + std::to_string(v.size()) + "，应为更少的元素（" + expectation + "）";
    for (std::size_t i = 0; i < N; ++i) {
      if (auto r = fields[i].read(v[i], out)) return std::string("字段 `") + fields[i].key + "` " + *r;
    }
    return std::nullopt;
  }
  return wrong_type(v, "对象或数组（" + std::string(name) + "）");
}

template <class Rec, std::size_t N>
Result<std::vector<Rec>> read_list(const json& value, const std::array<FieldSpec<Rec>, N>& fields,
                                   std::string_view name) {
  if (!value.is_array()) return fail(wrong_type(value, "数组"));
  std::vector<Rec> list;
  list.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    Rec rec{};
    if (auto r = read_element(value[i], fields, name, rec)) {
      return fail("第 " + std::to_string(i + 1) + " 项：" + *r);
    }
    list.push_back(std::move(rec));
  }
  return list;
}

}  // namespace

std::string wrong_json_type(const json& value, std::string_view expected) {
  return "类型无效：" + describe(value) + "，应为" + std::string(expected);
}

Result<std::vector<CaseCandidate>> decode_candidates_arg(const json& value) {
  return read_list(value, kCandidateFields, "CaseCandidate");
}

Result<std::vector<CloudCaseBinding>> decode_bindings_arg(const json& value) {
  return read_list(value, kBindingFields, "CloudCaseBinding");
}

}  // namespace vemo
