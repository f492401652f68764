#pragma once
// Calls of the document routes, shared by their contract tests.

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/context.h"
#include "main/main_calls.h"

namespace vemo::cloud::testing {

// Drafting runs play out a few milliseconds per event, so a whole document drafts in well under a second.
inline void fast_drafting(Options& o) { o.drafting_step_ms = 2; }

inline std::string doc_path(const std::string& id, const std::string& rest = "") { return "/documents/" + id + rest; }

// A new document's view; an empty-mode complaint unless `more` says otherwise.
inline json create_document(Stand& s, const Account& a, const std::string& matter, const json& more = json::object()) {
  json body = {{"idempotencyKey", new_uuid()}, {"containerType", "matter"}, {"containerId", matter},
               {"form", "complaint"},          {"stance", "claimant"},        {"title", "民事起诉状"},
               {"draft", {{"mode", "empty"}}}};
  body.update(more);
  Reply r = main_call(s, a, "POST", "/documents", body);
  if (r.status != 201) throw std::runtime_error("document not created: " + r.body);
  return r.data();
}

inline json get_view(Stand& s, const Account& a, const std::string& id) {
  Reply r = main_call(s, a, "GET", doc_path(id));
  if (r.status != 200) throw std::runtime_error("document not read: " + r.body);
  return r.data();
}

inline bool drafting_live(const json& view) {
  std::string status = view["drafting"].value("status", "");
  return status == "requested" || status == "running";
}

// Polls the document every 20 ms until its drafting is no longer live, at most 20 s; the last view.
inline json settled_view(Stand& s, const Account& a, const std::string& id) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (true) {
    json view = get_view(s, a, id);
    if (!drafting_live(view) || std::chrono::steady_clock::now() > deadline) return view;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

inline const json& section_of(const json& view, const std::string& key) {
  for (const json& s : view["version"]["sections"]) {
    if (s["key"] == key) return s;
  }
  throw std::runtime_error("no section " + key);
}

// The items of a list section.
inline std::vector<std::string> section_items(const json& view, const std::string& key) {
  std::vector<std::string> out;
  for (const json& item : section_of(view, key)["content"]["items"]) out.push_back(item);
  return out;
}

inline int64_t doc_version(const json& view) { return view["document"]["version"].get<int64_t>(); }

// Replaces one section's content; the new view.
inline json edit_section(Stand& s, const Account& a, const json& view, const std::string& key, const json& content) {
  Reply r = main_call(s, a, "PATCH", doc_path(view["document"]["id"], "/sections"),
                      {{"version", doc_version(view)}, {"sections", {{{"key", key}, {"content", content}}}}});
  if (r.status != 200) throw std::runtime_error("section not saved: " + r.body);
  return r.data();
}

}  // namespace vemo::cloud::testing
