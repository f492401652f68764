#pragma once
// Uploads as the web client makes them (credential, form post to the store, confirmation) and waits
// for background work, shared by the file and material contract tests.

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "harness.h"
#include "main_calls.h"
#include "store_calls.h"

namespace vemo::cloud::testing {

// A file of the account's personal tenant whose bytes the store holds, not yet confirmed (as the recorder
// leaves its segments); its id.
inline std::string posted_file(Stand& s, const Account& a, const std::string& name, const std::string& type,
                               const std::string& bytes) {
  Reply c = main_call(s, a, "POST", "/files/upload-credential",
                      {{"filename", name}, {"contentType", type}, {"size", bytes.size()}});
  if (c.status != 201) throw std::runtime_error("no credential: " + c.body);
  Form form = form_of(c.data()["upload"], bytes);
  form.filename = name;
  form.content_type = type;
  Reply up = post_form(c.data()["upload"]["host"], form);
  if (up.status != 204) throw std::runtime_error("store refused: " + up.body);
  return c.data()["file"]["id"];
}

// A confirmed file of the account's personal tenant; its id.
inline std::string upload_file(Stand& s, const Account& a, const std::string& name, const std::string& type,
                               const std::string& bytes) {
  std::string id = posted_file(s, a, name, type, bytes);
  Reply confirmed = main_call(s, a, "POST", "/files/" + id + "/confirm");
  if (confirmed.status != 200) throw std::runtime_error("not confirmed: " + confirmed.body);
  return id;
}

// GETs `path` every 50 ms until `done` holds for its answer, at most `bound` (recognition runs on one
// worker thread, a second or two per picture on a loaded machine); the last answer.
inline json wait_until(Stand& s, const Account& a, const std::string& path, const std::function<bool(const json&)>& done,
                       std::chrono::seconds bound = std::chrono::seconds(90)) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  json last;
  while (true) {
    last = main_call(s, a, "GET", path).data();
    if (done(last) || std::chrono::steady_clock::now() > deadline) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

inline bool recognition_over(const json& file) {
  return file["ocrStatus"] == "completed" || file["ocrStatus"] == "failed";
}

}  // namespace vemo::cloud::testing
