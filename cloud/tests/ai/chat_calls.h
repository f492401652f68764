#pragma once
// Calls of the ai service's chat routes as the web client makes them, shared by its contract tests.

#include <chrono>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/util.h"
#include "harness.h"

namespace vemo::cloud::testing {

inline std::string ai_path(const std::string& tenant, const std::string& path) {
  return "/api/ai/tenants/" + tenant + path;
}

inline Reply ai_call(Stand& s, const Account& a, const std::string& method, const std::string& path,
                     const json& body = nullptr) {
  return s.call(method, ai_path(a.personal_tenant, path), body, a.token);
}

inline std::string new_conversation(Stand& s, const Account& a, const json& body = json::object()) {
  Reply r = ai_call(s, a, "POST", "/conversations", body);
  if (r.status != 201) throw std::runtime_error("conversation not created: " + r.body);
  return r.data()["id"];
}

inline int64_t context_version_of(Stand& s, const Account& a, const std::string& conversation) {
  return ai_call(s, a, "GET", "/conversations/" + conversation).data()["contextVersion"].get<int64_t>();
}

// Sends a question based on the current context version with a fresh key; the raw answer.
inline Reply ask(Stand& s, const Account& a, const std::string& conversation, const std::string& text,
                 const json& more = json::object()) {
  json body = {{"text", text},
               {"expectedContextVersion", context_version_of(s, a, conversation)},
               {"idempotencyKey", new_uuid()}};
  body.update(more);
  return ai_call(s, a, "POST", "/conversations/" + conversation + "/messages", body);
}

// The id of the run answering `text`.
inline std::string asked(Stand& s, const Account& a, const std::string& conversation, const std::string& text,
                         const json& more = json::object()) {
  Reply r = ask(s, a, conversation, text, more);
  if (r.status != 201) throw std::runtime_error("not sent: " + r.body);
  return r.data()["id"];
}

inline bool terminal(const json& run) {
  std::string status = run.value("status", "");
  return status != "accepted" && status != "running";
}

// Polls the run every 50 ms until it has ended, at most 20 s (a run writes its dozen events 150 ms
// apart); the last {run, message}.
inline json settled(Stand& s, const Account& a, const std::string& conversation, const std::string& run) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  json last;
  while (true) {
    last = ai_call(s, a, "GET", "/conversations/" + conversation + "/runs/" + run).data();
    if (terminal(last["run"]) || std::chrono::steady_clock::now() > deadline) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Every quote of an answer paragraph ("…“quote”[L1]") with the anchor that follows it.
struct Citation {
  std::string quote;
  std::string anchor;
};
inline std::vector<Citation> citations_of(const std::string& text) {
  static const std::regex kQuoted("“([^\\n]*)”\\[([LCM]\\d{1,3})\\]");
  std::vector<Citation> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kQuoted); it != std::sregex_iterator(); ++it) {
    out.push_back({(*it)[1].str(), (*it)[2].str()});
  }
  return out;
}

}  // namespace vemo::cloud::testing
