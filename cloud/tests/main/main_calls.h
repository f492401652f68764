#pragma once
// Calls of the main service's tenant routes, shared by its contract tests.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/util.h"
#include "harness.h"

namespace vemo::cloud::testing {

inline std::string tenant_path(const std::string& tenant, const std::string& path) {
  return "/api/main/tenants/" + tenant + path;
}

// A call in the account's personal tenant.
inline Reply main_call(Stand& s, const Account& a, const std::string& method, const std::string& path,
                       const json& body = nullptr) {
  return s.call(method, tenant_path(a.personal_tenant, path), body, a.token);
}

inline std::vector<std::string> strings_of(const json& records, const char* key) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r.value(key, ""));
  return out;
}

// Moves the service's clock to `iso_instant` ("2026-03-02T00:00:00Z"); tokens signed in before stay valid
// as long as the instant is before they expire.
inline void set_now(Stand& s, const std::string& iso_instant) {
  s.ctx().clock.advance_ms(*parse_iso_instant(iso_instant) - s.ctx().clock.now_ms());
}

// Two ASCII letters in a row: the web client refuses an explanation that holds them.
inline bool has_latin_word(const std::string& s) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  for (size_t i = 1; i < s.size(); ++i) {
    if (letter(s[i - 1]) && letter(s[i])) return true;
  }
  return false;
}

// A new civil matter of the account's personal tenant; its id.
inline std::string make_matter(Stand& s, const Account& a, const std::string& title, const json& more = json::object()) {
  json body = {{"title", title}, {"caseType", "civil"}, {"role", "plaintiff"}};
  body.update(more);
  Reply r = main_call(s, a, "POST", "/matters", body);
  if (r.status != 201) throw std::runtime_error("matter not created: " + r.body);
  return r.data()["matter"].value("id", "");
}

// A new workspace of the account's personal tenant; its id.
inline std::string make_workspace(Stand& s, const Account& a, const std::string& title,
                                  const std::string& kind = "general") {
  Reply r = main_call(s, a, "POST", "/workspaces", {{"title", title}, {"kind", kind}});
  if (r.status != 201) throw std::runtime_error("workspace not created: " + r.body);
  return r.data().value("id", "");
}

}  // namespace vemo::cloud::testing
