#include "main/documents/version_diff.h"

#include <cstdint>

#include "main/documents/sections.h"

namespace vemo::cloud::main::documents {

namespace {
json op(const char* kind, const std::string& text) { return {{"op", kind}, {"text", text}}; }

const json* find_section(const json& sections, const std::string& key) {
  for (const json& s : sections) {
    if (s.value("key", "") == key) return &s;
  }
  return nullptr;
}

bool line_kind(const std::string& kind) { return kind == "prose" || kind == "list"; }
}  // namespace

json line_diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const size_t n = a.size(), m = b.size();
  json out = json::array();
  if (n * m > kMaxDiffCells) {
    for (const auto& line : a) out.push_back(op("delete", line));
    for (const auto& line : b) out.push_back(op("insert", line));
    return out;
  }
  std::vector<uint32_t> table((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> uint32_t& { return table[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  }
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      out.push_back(op("equal", a[i]));
      ++i, ++j;
    } else if (j == m || (i < n && at(i + 1, j) >= at(i, j + 1))) {
      out.push_back(op("delete", a[i++]));
    } else {
      out.push_back(op("insert", b[j++]));
    }
  }
  return out;
}

json section_diff(const json& from_sections, const json& to_sections) {
  json out = json::array();
  for (const json& to : to_sections) {
    std::string key = to.value("key", "");
    json entry = {{"key", key}, {"title", to.value("title", "")}};
    const json* from = find_section(from_sections, key);
    if (!from) {
      entry["status"] = "added";
    } else {
      const json& a = member(*from, "content");
      const json& b = member(to, "content");
      entry["status"] = a == b && from->value("title", "") == to.value("title", "") ? "same" : "changed";
      if (entry["status"] == "changed" && kind_of(a) == kind_of(b) && line_kind(kind_of(b))) {
        entry["paragraphs"] = line_diff(content_lines(a), content_lines(b));
      }
    }
    out.push_back(entry);
  }
  for (const json& from : from_sections) {
    std::string key = from.value("key", "");
    if (!find_section(to_sections, key)) out.push_back({{"key", key}, {"title", from.value("title", "")}, {"status", "removed"}});
  }
  return out;
}

}  // namespace vemo::cloud::main::documents
