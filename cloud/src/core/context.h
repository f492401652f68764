#pragma once
// Everything a handler may reach: options, clock, storage and the shared machinery.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glib.h>

#include "core/db.h"
#include "core/jobs.h"
#include "core/outbox.h"
#include "core/util.h"

namespace vemo::cloud {

class Records;
class RunLog;
class ObjectStore;
namespace knowledge {
class StatuteLibrary;
}

struct Options {
  std::filesystem::path data_dir;
  std::string api_listen = "127.0.0.1:0";
  std::string store_listen = "127.0.0.1:0";
  std::optional<std::filesystem::path> web_dir;
  bool seed_demo = false;
  int64_t token_ttl_s = 7 * 24 * 3600;
  int workers = 2;
  std::string speech_engine = "none";  // "none" or "tones"
  int64_t speech_idle_timeout_ms = 15000;  // a speech session without audio this long ends
  int64_t recording_segment_seconds = 300;  // the length of an intake recording's segments
  int64_t drafting_step_ms = 250;  // the pace of a drafting run's events: about a second per section
};

struct Context {
  explicit Context(Options o);
  ~Context();

  Options options;
  GMainContext* main = nullptr;  // where requests are handled and answers written
  Clock clock;
  Database db;
  Outbox outbox;
  std::string secret;  // 32 random bytes kept in DIR/secret.key; signs store policies and URLs
  std::string api_origin;
  std::string store_origin;
  std::unique_ptr<JobQueue> jobs;
  // One worker for long work (reading text out of uploaded files), so it never holds up `jobs`.
  std::unique_ptr<JobQueue> background;
  std::unique_ptr<Records> records;
  std::unique_ptr<RunLog> runs;
  std::unique_ptr<ObjectStore> store;
  // Read once at start; null when the shipped statutes could not be read (searches then say so).
  std::shared_ptr<const knowledge::StatuteLibrary> statutes;
};

}  // namespace vemo::cloud
