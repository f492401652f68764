#pragma once
// There is no mail: messages that would be e-mailed go to DIR/outbox.jsonl (one JSON object a line,
// flushed before the HTTP answer) and to stdout prefixed "outbox: ".

#include <filesystem>
#include <mutex>

#include "core/http.h"

namespace vemo::cloud {

class Outbox {
 public:
  explicit Outbox(std::filesystem::path file) : file_(std::move(file)) {}
  void send(const json& message);

 private:
  std::filesystem::path file_;
  std::mutex mu_;
};

}  // namespace vemo::cloud
