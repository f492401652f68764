#include "main/documents/sections.h"

#include <algorithm>

#include "lib/text/utf8.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kMaxTextChars = 50000;
constexpr size_t kMaxItems = 500;

std::string value_text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "是" : "否";
  if (v.is_number()) return v.dump();
  if (v.is_array()) {
    std::string out;
    for (const json& item : v) {
      std::string t = value_text(item);
      if (t.empty()) continue;
      if (!out.empty()) out += "、";
      out += t;
    }
    return out;
  }
  return {};
}

// The label of a field key in the template section (top-level or group variant fields), else the key.
std::string field_label(const json* section, const std::string& key) {
  if (section) {
    for (const json& f : member(*section, "fields")) {
      if (f.value("key", "") == key) return f.value("label", key);
    }
    for (const json& g : member(*section, "groups")) {
      for (const json& v : member(g, "variants")) {
        for (const json& f : member(v, "fields")) {
          if (f.value("key", "") == key) return f.value("label", key);
        }
      }
    }
  }
  return key;
}

void field_lines(const json& fields, const json* section, std::vector<std::string>& out) {
  for (const json& f : fields) {
    std::string value = value_text(member(f, "value"));
    if (!value.empty()) out.push_back(field_label(section, f.value("key", "")) + "：" + value);
  }
}

bool is_scalar_value(const json& v) {
  if (v.is_null() || v.is_string() || v.is_number() || v.is_boolean()) return true;
  if (!v.is_array()) return false;
  return std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_null() || x.is_string() || x.is_number() || x.is_boolean(); });
}

std::optional<json> checked_fields(Fields& f, const std::string& field, const json& given) {
  if (!given.is_array() || given.size() > kMaxItems) {
    f.add(field, "Expected array of at most 500 fields");
    return std::nullopt;
  }
  json out = json::array();
  for (const json& item : given) {
    const json& key = member(item, "key");
    if (!key.is_string() || key.get<std::string>().empty() || !is_scalar_value(member(item, "value"))) {
      f.add(field, "Expected fields of {key, value}");
      return std::nullopt;
    }
    out.push_back({{"key", key}, {"value", member(item, "value")}});
  }
  return out;
}

std::optional<std::vector<std::string>> checked_texts(Fields& f, const std::string& field, const json& given) {
  if (!given.is_array() || given.size() > kMaxItems) {
    f.add(field, "Expected array of at most 500 texts");
    return std::nullopt;
  }
  std::vector<std::string> out;
  for (const json& t : given) {
    if (!t.is_string() || !is_valid_utf8(t.get<std::string>()) || utf8_char_count(t.get<std::string>()) > kMaxTextChars) {
      f.add(field, "Expected texts");
      return std::nullopt;
    }
    out.push_back(t.get<std::string>());
  }
  return out;
}
}  // namespace

json new_section(const std::string& key, const std::string& title, json content) {
  return {{"key", key},
          {"title", title},
          {"content", std::move(content)},
          {"locked", false},
          {"generatedBy", nullptr},
          {"validation", nullptr},
          {"validationIssues", json::array()},
          {"sourceIds", json::array()},
          {"narrativeOverride", false}};
}

json empty_content(std::string_view kind) {
  if (kind == "list") return {{"kind", "list"}, {"items", json::array()}};
  if (kind == "table") return {{"kind", "table"}, {"columns", json::array()}, {"rows", json::array()}};
  if (kind == "form-fields") return {{"kind", "form-fields"}, {"fields", json::array()}, {"groups", json::array()}};
  return {{"kind", "prose"}, {"text", ""}};
}

json skeleton_sections(const json& tmpl, std::string_view render_mode) {
  json out = json::array();
  for (const json& s : member(member(tmpl, "definition"), "sections")) {
    std::string kind = section_kind(s, render_mode);
    json content = empty_content(kind);
    if (kind == "table") content["columns"] = member(s, "columns").is_array() ? s["columns"] : json::array();
    if (kind == "form-fields") {
      for (const json& f : member(s, "fields")) content["fields"].push_back({{"key", f.value("key", "")}, {"value", nullptr}});
      for (const json& g : member(s, "groups")) {
        content["groups"].push_back({{"key", g.value("key", "")}, {"entries", json::array()}});
      }
    }
    out.push_back(new_section(s.value("key", ""), s.value("title", ""), content));
  }
  return out;
}

std::string kind_of(const json& content) {
  const json& k = member(content, "kind");
  return k.is_string() ? k.get<std::string>() : "prose";
}

std::vector<std::string> content_lines(const json& content, const json* section) {
  std::vector<std::string> out;
  std::string kind = kind_of(content);
  if (kind == "list") {
    for (const json& item : member(content, "items")) out.push_back(value_text(item));
  } else if (kind == "table") {
    for (const json& row : member(content, "rows")) {
      std::string line;
      bool any = false;
      for (size_t i = 0; row.is_array() && i < row.size(); ++i) {
        std::string cell = value_text(row[i]);
        any = any || !cell.empty();
        line += (i ? "\t" : "") + cell;
      }
      if (any) out.push_back(line);
    }
  } else if (kind == "form-fields") {
    field_lines(member(content, "fields"), section, out);
    for (const json& g : member(content, "groups")) {
      for (const json& e : member(g, "entries")) field_lines(member(e, "fields"), section, out);
    }
  } else {
    std::string text = value_text(member(content, "text"));
    size_t start = 0;
    while (true) {
      size_t end = text.find('\n', start);
      out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (text.empty()) out.clear();
  }
  return out;
}

std::string content_text(const json& content, const json* section) {
  std::string out;
  for (const std::string& line : content_lines(content, section)) out += (out.empty() ? "" : "\n") + line;
  return out;
}

std::vector<std::string> placeholder_names(std::string_view text) {
  static const std::string kOpen = "【待补";
  static const std::string kClose = "】";
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = text.find(kOpen, at)) != std::string_view::npos) {
    size_t name_at = at + kOpen.size();
    if (text.substr(name_at, 3) == "：") {
      name_at += 3;
    } else if (text.substr(name_at, 1) == ":") {
      name_at += 1;
    } else {
      at = name_at;
      continue;
    }
    size_t end = text.find(kClose, name_at);
    if (end == std::string_view::npos) break;
    std::string name(text.substr(name_at, end - name_at));
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    at = end + kClose.size();
  }
  return out;
}

json placeholder_issues(const json& content) {
  json issues = json::array();
  for (const std::string& name : placeholder_names(content_text(content))) {
    issues.push_back({{"code", "PLACEHOLDER_PRESENT"}, {"message", "缺少【待补：" + name + "】"}, {"severity", "warning"}});
  }
  return issues;
}

std::optional<json> checked_content(Fields& f, const std::string& field, const json& given,
                                    const std::string& current_kind) {
  if (!given.is_object()) {
    f.add(field, "Expected object");
    return std::nullopt;
  }
  std::string kind = given.contains("kind") ? (given["kind"].is_string() ? given["kind"].get<std::string>() : "") : current_kind;
  if (kind == "prose") {
    const json& text = member(given, "text");
    if (!text.is_string() || !is_valid_utf8(text.get<std::string>()) || utf8_char_count(text.get<std::string>()) > kMaxTextChars) {
      f.add(field + ".text", "Expected text of at most 50000 characters");
      return std::nullopt;
    }
    return json{{"kind", "prose"}, {"text", text}};
  }
  if (kind == "list") {
    auto items = checked_texts(f, field + ".items", member(given, "items"));
    if (!items) return std::nullopt;
    return json{{"kind", "list"}, {"items", *items}};
  }
  if (kind == "table") {
    auto columns = checked_texts(f, field + ".columns", member(given, "columns"));
    const json& rows = member(given, "rows");
    if (!columns) return std::nullopt;
    if (!rows.is_array() || rows.size() > kMaxItems) {
      f.add(field + ".rows", "Expected array of at most 500 rows");
      return std::nullopt;
    }
    json out_rows = json::array();
    for (const json& row : rows) {
      auto cells = checked_texts(f, field + ".rows", row);
      if (!cells) return std::nullopt;
      out_rows.push_back(*cells);
    }
    return json{{"kind", "table"}, {"columns", *columns}, {"rows", out_rows}};
  }
  if (kind == "form-fields") {
    auto fields = checked_fields(f, field + ".fields", given.contains("fields") ? given["fields"] : json::array());
    const json& groups = given.contains("groups") ? given["groups"] : json::array();
    if (!fields) return std::nullopt;
    if (!groups.is_array() || groups.size() > kMaxItems) {
      f.add(field + ".groups", "Expected array of groups");
      return std::nullopt;
    }
    json out_groups = json::array();
    for (const json& g : groups) {
      const json& entries = member(g, "entries");
      if (!member(g, "key").is_string() || !entries.is_array() || entries.size() > kMaxItems) {
        f.add(field + ".groups", "Expected groups of {key, entries}");
        return std::nullopt;
      }
      json out_entries = json::array();
      for (const json& e : entries) {
        auto entry_fields = checked_fields(f, field + ".groups", member(e, "fields"));
        if (!entry_fields) return std::nullopt;
        const json& variant = member(e, "variant");
        out_entries.push_back({{"variant", variant.is_string() ? variant : json("default")}, {"fields", *entry_fields}});
      }
      out_groups.push_back({{"key", g["key"]}, {"entries", out_entries}});
    }
    return json{{"kind", "form-fields"}, {"fields", *fields}, {"groups", out_groups}};
  }
  f.add(field + ".kind", "Expected 'prose' | 'list' | 'table' | 'form-fields'");
  return std::nullopt;
}

const json* template_section(const json* tmpl, std::string_view key) {
  if (!tmpl) return nullptr;
  for (const json& s : member(member(*tmpl, "definition"), "sections")) {
    if (s.value("key", "") == key) return &s;
  }
  return nullptr;
}

}  // namespace vemo::cloud::main::documents
