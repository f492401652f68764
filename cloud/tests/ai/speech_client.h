#pragma once
// A real libsoup WebSocket client of the speech stream, on a thread and main context of its own, so a
// test can wait for messages while the server thread (or a stop of the server) runs.

#include <libsoup/soup.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace vemo::cloud::testing {

class SpeechClient {
 public:
  // Connects to `url` (ws://…); throws when the handshake fails.
  explicit SpeechClient(const std::string& url);
  ~SpeechClient();
  SpeechClient(const SpeechClient&) = delete;
  SpeechClient& operator=(const SpeechClient&) = delete;

  void send_text(const std::string& text);
  void send_json(const nlohmann::json& message) { send_text(message.dump()); }
  void send_binary(const std::string& bytes);
  // 16-bit samples as 3,200-byte frames (the last one shorter).
  void send_audio(const std::vector<int16_t>& samples);

  // The next message from the server, parsed; null once the connection closed or after `limit`.
  nlohmann::json next(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Messages until one of `type` (returned) or the end; null when it never came.
  nlohmann::json next_of(const std::string& type, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits until the connection closed; false when it is still open after `limit`.
  bool wait_closed(std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  void run(std::string url);
  void post(std::function<void(SoupWebsocketConnection*)> fn);
  static void on_connected(GObject* source, GAsyncResult* result, gpointer self);
  static void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer self);
  static void on_closed(SoupWebsocketConnection*, gpointer self);

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  SoupWebsocketConnection* socket_ = nullptr;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool connecting_ = true;
  std::string failure_;
  std::deque<std::string> messages_;
  bool closed_ = false;
};

// Telephone key tones for `keys`: each `tone_ms` long at `amplitude` (of full scale), `gap_ms` apart,
// then `tail_ms` of silence.
std::vector<int16_t> key_tones(const std::string& keys, int tone_ms = 120, int gap_ms = 80, int tail_ms = 0,
                               double amplitude = 0.3);
std::vector<int16_t> silence(int ms);

}  // namespace vemo::cloud::testing
