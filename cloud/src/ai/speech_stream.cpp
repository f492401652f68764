#include "ai/speech_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/auth.h"
#include "core/errors.h"

namespace vemo::cloud::ai {

namespace {

const std::map<std::string, std::string> kErrorTexts = {
    {"UNAUTHORIZED", "登录已失效，请重新登录"},
    {"FORBIDDEN", "当前租户没有语音识别权限"},
    {"UNAVAILABLE", "语音识别暂不可用，请改用文字输入"},
    {"INVALID_MESSAGE", "语音数据格式错误"},
    {"RATE_LIMITED", "语音识别连接数已达上限，请稍后再试"},
    {"AUDIO_LIMIT", "已到单次录音上限，请分段录入"},
    {"TIMEOUT", "长时间没有收到声音，识别已结束"},
    {"SHUTDOWN", "语音服务正在重启，请稍后重新录音"},
};

std::optional<std::string> bearer_token(const json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  if (text.size() <= 7 || g_ascii_strncasecmp(text.c_str(), "Bearer ", 7) != 0) return std::nullopt;
  std::string token = trim(text.substr(7));
  if (token.empty()) return std::nullopt;
  return token;
}

void append_line(const std::filesystem::path& file, const json& line) {
  std::string text = dump(line) + "\n";
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  if (!written) std::fprintf(stderr, "vemo-cloud: cannot append to %s\n", file.c_str());
}

// The transcript so far, in the order segments first appeared; a final segment never changes.
class Transcript {
 public:
  void update(const SpeechSegment& s) {
    for (auto& kept : segments_) {
      if (kept.id != s.id) continue;
      if (!kept.final) kept = s;
      return;
    }
    segments_.push_back(s);
  }
  std::string stable_text() const {
    std::string text;
    for (const auto& s : segments_) {
      if (s.final) text += s.text;
    }
    return text;
  }

 private:
  std::vector<SpeechSegment> segments_;
};

}  // namespace

class SpeechStream::Connection {
 public:
  Connection(SpeechStream& owner, SoupWebsocketConnection* socket) : owner_(owner), socket_(socket) {
    g_object_ref(socket_);
    soup_websocket_connection_set_max_incoming_payload_size(socket_, 64 * 1024);
    message_handler_ = g_signal_connect(socket_, "message", G_CALLBACK(on_message), this);
    closed_handler_ = g_signal_connect(socket_, "closed", G_CALLBACK(on_closed), this);
    arm_idle_timer();
  }

  ~Connection() {
    clear_idle_timer();
    drop_source(forget_source_);
    g_signal_handler_disconnect(socket_, message_handler_);
    g_signal_handler_disconnect(socket_, closed_handler_);
    if (soup_websocket_connection_get_state(socket_) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_close(socket_, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
    }
    g_object_unref(socket_);
  }

  bool counts_for(const std::string& user_id) const { return started_ && !ended_ && user_id_ == user_id; }

  void fail(const std::string& code) {
    if (ended_) return;
    if (code == "AUDIO_LIMIT") deliver(recognizer_->finish());
    end(transcript_.stable_text(), {{"type", "session.error"}, {"code", code}, {"message", kErrorTexts.at(code)}});
  }

 private:
  static void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer self) {
    auto* c = static_cast<Connection*>(self);
    if (c->ended_) return;
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(message, &size));
    if (type == SOUP_WEBSOCKET_DATA_TEXT) {
      c->on_text(std::string(data ? data : "", size));
    } else {
      c->on_audio(data, size);
    }
  }

  static void on_closed(SoupWebsocketConnection*, gpointer self) {
    auto* c = static_cast<Connection*>(self);
    // The other side went away without an end: keep the record of what was heard.
    if (!c->ended_) c->end(c->transcript_.stable_text(), nullptr);
    c->clear_idle_timer();
    // Not while libsoup is still inside this signal.
    if (!c->forget_source_) c->forget_source_ = c->attach_source(g_idle_source_new(), forget_later);
  }

  static gboolean forget_later(gpointer self) {
    auto* c = static_cast<Connection*>(self);
    g_source_unref(c->forget_source_);
    c->forget_source_ = nullptr;
    c->owner_.forget(c);
    return G_SOURCE_REMOVE;
  }

  static gboolean on_idle_timeout(gpointer self) {
    auto* c = static_cast<Connection*>(self);
    g_source_unref(c->idle_timer_);
    c->idle_timer_ = nullptr;
    c->fail("TIMEOUT");
    return G_SOURCE_REMOVE;
  }

  GSource* attach_source(GSource* source, GSourceFunc callback) {
    g_source_set_callback(source, callback, this, nullptr);
    g_source_attach(source, owner_.ctx_.main);
    return source;
  }

  static void drop_source(GSource*& source) {
    if (!source) return;
    g_source_destroy(source);
    g_source_unref(source);
    source = nullptr;
  }

  void on_text(const std::string& text) {
    json message = json::parse(text, nullptr, false);
    std::string type = message.is_object() && message.contains("type") && message["type"].is_string()
                           ? message["type"].get<std::string>()
                           : "";
    if (type == "start" && !started_) return start(message);
    if (type == "finish" && started_) {
      deliver(recognizer_->finish());
      std::string result = transcript_.stable_text();
      return end(result, {{"type", "session.finished"}, {"reason", "completed"}, {"text", result}});
    }
    if (type == "cancel" && started_) {
      return end("", {{"type", "session.finished"}, {"reason", "cancelled"}, {"text", ""}});
    }
    fail("INVALID_MESSAGE");
  }

  void start(const json& message) {
    const json& purpose = message.value("purpose", json());
    const json& language = message.value("language", json("zh"));
    if (!(purpose == "chat" || purpose == "intake") || !language.is_string()) return fail("INVALID_MESSAGE");
    auto token = bearer_token(message.value("authorization", json()));
    auto user = token ? auth::session_user(owner_.ctx_, auth::token_digest(*token)) : std::nullopt;
    if (!user) return fail("UNAUTHORIZED");
    const json& tenant = message.value("tenantId", json());
    if (!tenant.is_string() || !auth::role_of(owner_.ctx_, tenant.get<std::string>(), *user)) {
      return fail("FORBIDDEN");
    }
    if (!owner_.engine_) return fail("UNAVAILABLE");
    if (owner_.sessions_of(*user) >= kSpeechSessionsPerUser) return fail("RATE_LIMITED");
    user_id_ = *user;
    purpose_ = purpose.get<std::string>();
    recognizer_ = owner_.engine_->start(language.get<std::string>());
    started_ = true;
    arm_idle_timer();
    send({{"type", "session.ready"}});
  }

  void on_audio(const char* data, size_t size) {
    if (!started_) return fail("INVALID_MESSAGE");
    ++frames_;
    bytes_ += size;
    if (size % 2 != 0) {
      ++odd_frames_;
      return fail("INVALID_MESSAGE");
    }
    if (size > kSpeechFrameBytes) {
      ++large_frames_;
      return fail("INVALID_MESSAGE");
    }
    if (size == 0) return;
    audio_bytes_ += size;
    if (audio_bytes_ > kSpeechAudioLimitBytes) return fail("AUDIO_LIMIT");
    std::vector<int16_t> samples(size / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
      auto lo = static_cast<uint8_t>(data[2 * i]);
      auto hi = static_cast<uint8_t>(data[2 * i + 1]);
      samples[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
    arm_idle_timer();
    deliver(recognizer_->feed(samples));
  }

  void deliver(const std::vector<SpeechSegment>& segments) {
    for (const auto& s : segments) {
      transcript_.update(s);
      send({{"type", s.final ? "transcript.final" : "transcript.partial"}, {"segmentId", s.id}, {"text", s.text}});
    }
  }

  void send(const json& message) {
    if (soup_websocket_connection_get_state(socket_) != SOUP_WEBSOCKET_STATE_OPEN) return;
    soup_websocket_connection_send_text(socket_, dump(message).c_str());
  }

  // Records the session before its last message goes out, so a client that saw the end finds the line.
  void end(const std::string& text, const json& last_message) {
    ended_ = true;
    clear_idle_timer();
    if (started_) {
      append_line(owner_.ctx_.options.data_dir / "speech-sessions.jsonl",
                  {{"at", iso_instant(owner_.ctx_.clock.now_ms())},
                   {"purpose", purpose_},
                   {"frames", frames_},
                   {"bytes", bytes_},
                   {"oddFrames", odd_frames_},
                   {"largeFrames", large_frames_},
                   {"text", text}});
    }
    if (!last_message.is_null()) send(last_message);
    if (soup_websocket_connection_get_state(socket_) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_close(socket_, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    }
  }

  void arm_idle_timer() {
    clear_idle_timer();
    auto limit = static_cast<guint>(owner_.ctx_.options.speech_idle_timeout_ms);
    idle_timer_ = attach_source(g_timeout_source_new(limit), on_idle_timeout);
  }

  void clear_idle_timer() { drop_source(idle_timer_); }

  SpeechStream& owner_;
  SoupWebsocketConnection* socket_;
  gulong message_handler_ = 0;
  gulong closed_handler_ = 0;
  GSource* idle_timer_ = nullptr;
  GSource* forget_source_ = nullptr;
  bool started_ = false;
  bool ended_ = false;
  std::string user_id_;
  std::string purpose_;
  std::unique_ptr<Recognizer> recognizer_;
  Transcript transcript_;
  int64_t frames_ = 0;
  int64_t bytes_ = 0;
  int64_t odd_frames_ = 0;
  int64_t large_frames_ = 0;
  size_t audio_bytes_ = 0;
};

SpeechStream::SpeechStream(Context& ctx) : ctx_(ctx), engine_(make_speech_engine(ctx.options.speech_engine)) {}

SpeechStream::~SpeechStream() = default;

void SpeechStream::attach(SoupServer* server) {
  soup_server_add_websocket_handler(server, kSpeechStreamPath, nullptr, nullptr, on_connection, this, nullptr);
}

void SpeechStream::on_connection(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* socket,
                                 gpointer self) {
  auto* stream = static_cast<SpeechStream*>(self);
  auto connection = std::make_unique<Connection>(*stream, socket);
  Connection* key = connection.get();
  stream->connections_.emplace(key, std::move(connection));
}

void SpeechStream::shut_down() {
  for (auto& [key, connection] : connections_) connection->fail("SHUTDOWN");
}

int SpeechStream::sessions_of(const std::string& user_id) const {
  int count = 0;
  for (const auto& [key, connection] : connections_) count += connection->counts_for(user_id) ? 1 : 0;
  return count;
}

void SpeechStream::forget(Connection* connection) { connections_.erase(connection); }

}  // namespace vemo::cloud::ai
