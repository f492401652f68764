#pragma once
// The speech stream: one WebSocket per dictation at /api/ai/speech/stream. The first text frame
// {"type":"start",…} names the account and tenant; then 16 kHz PCM16 frames of at most 3,200 bytes,
// and {"type":"finish"} or {"type":"cancel"}. The server answers session.ready, transcript.partial and
// transcript.final, and ends with session.finished or session.error, then closes. Every session that
// was started appends one line to DIR/speech-sessions.jsonl when it ends.

#include <libsoup/soup.h>

#include <map>
#include <memory>

#include "ai/speech_engine.h"
#include "core/context.h"

namespace vemo::cloud::ai {

inline constexpr const char* kSpeechStreamPath = "/api/ai/speech/stream";
inline constexpr size_t kSpeechFrameBytes = 3200;
inline constexpr size_t kSpeechAudioLimitBytes = 60 * kSpeechSampleRate * 2;
inline constexpr int kSpeechSessionsPerUser = 3;

class SpeechStream {
 public:
  explicit SpeechStream(Context& ctx);
  ~SpeechStream();
  SpeechStream(const SpeechStream&) = delete;
  SpeechStream& operator=(const SpeechStream&) = delete;

  // Serves the stream on `server`; call on the main context.
  void attach(SoupServer* server);
  // Ends every session with SHUTDOWN and closes its connection.
  void shut_down();
  // Connections not yet closed.
  size_t open() const { return connections_.size(); }

  class Connection;

 private:
  friend class Connection;
  static void on_connection(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* socket,
                            gpointer self);
  int sessions_of(const std::string& user_id) const;
  void forget(Connection* connection);

  Context& ctx_;
  std::unique_ptr<SpeechEngine> engine_;
  std::map<Connection*, std::unique_ptr<Connection>> connections_;
};

}  // namespace vemo::cloud::ai
