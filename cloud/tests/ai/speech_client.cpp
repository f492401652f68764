#include "speech_client.h"

#include <cmath>
#include <future>
#include <map>
#include <numbers>
#include <stdexcept>

namespace vemo::cloud::testing {

namespace {

constexpr int kRate = 16000;
constexpr size_t kFrameBytes = 3200;

gboolean run_posted(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  (*fn)();
  return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

SpeechClient::SpeechClient(const std::string& url) {
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  thread_ = std::thread([this, url] { run(url); });
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return !connecting_; });
  if (!failure_.empty()) {
    lock.unlock();
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    throw std::runtime_error("speech stream handshake failed: " + failure_);
  }
}

SpeechClient::~SpeechClient() {
  post([](SoupWebsocketConnection* socket) {
    if (soup_websocket_connection_get_state(socket) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_close(socket, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    }
  });
  wait_closed(std::chrono::seconds(5));
  GMainLoop* loop = loop_;
  auto* quit = new std::function<void()>([loop] { g_main_loop_quit(loop); });
  g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, run_posted, quit, delete_posted);
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void SpeechClient::run(std::string url) {
  g_main_context_push_thread_default(context_);
  SoupSession* session = soup_session_new();
  SoupMessage* message = soup_message_new("GET", url.c_str());
  soup_session_websocket_connect_async(session, message, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
                                       on_connected, this);
  g_main_loop_run(loop_);
  if (socket_) {
    g_signal_handlers_disconnect_by_data(socket_, this);
    g_object_unref(socket_);
    socket_ = nullptr;
  }
  g_object_unref(message);
  g_object_unref(session);
  while (g_main_context_iteration(context_, FALSE)) {
  }
  g_main_context_pop_thread_default(context_);
}

void SpeechClient::on_connected(GObject* source, GAsyncResult* result, gpointer self) {
  auto* c = static_cast<SpeechClient*>(self);
  GError* error = nullptr;
  SoupWebsocketConnection* socket = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
  std::lock_guard lock(c->mu_);
  if (!socket) {
    c->failure_ = error ? error->message : "unknown";
    g_clear_error(&error);
  } else {
    c->socket_ = socket;
    g_signal_connect(socket, "message", G_CALLBACK(on_message), c);
    g_signal_connect(socket, "closed", G_CALLBACK(on_closed), c);
  }
  c->connecting_ = false;
  c->cv_.notify_all();
}

void SpeechClient::on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer self) {
  auto* c = static_cast<SpeechClient*>(self);
  if (type != SOUP_WEBSOCKET_DATA_TEXT) return;
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(message, &size));
  std::lock_guard lock(c->mu_);
  c->messages_.emplace_back(data ? data : "", size);
  c->cv_.notify_all();
}

void SpeechClient::on_closed(SoupWebsocketConnection*, gpointer self) {
  auto* c = static_cast<SpeechClient*>(self);
  std::lock_guard lock(c->mu_);
  c->closed_ = true;
  c->cv_.notify_all();
}

void SpeechClient::post(std::function<void(SoupWebsocketConnection*)> fn) {
  auto* task = new std::function<void()>([this, fn = std::move(fn)] {
    if (socket_) fn(socket_);
  });
  g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, run_posted, task, delete_posted);
}

void SpeechClient::send_text(const std::string& text) {
  post([text](SoupWebsocketConnection* socket) {
    if (soup_websocket_connection_get_state(socket) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_send_text(socket, text.c_str());
    }
  });
}

void SpeechClient::send_binary(const std::string& bytes) {
  post([bytes](SoupWebsocketConnection* socket) {
    if (soup_websocket_connection_get_state(socket) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_send_binary(socket, bytes.data(), bytes.size());
    }
  });
}

void SpeechClient::send_audio(const std::vector<int16_t>& samples) {
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    auto u = static_cast<uint16_t>(s);
    bytes.push_back(static_cast<char>(u & 0xff));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  for (size_t at = 0; at < bytes.size(); at += kFrameBytes) send_binary(bytes.substr(at, kFrameBytes));
}

nlohmann::json SpeechClient::next(std::chrono::milliseconds limit) {
  std::unique_lock lock(mu_);
  cv_.wait_for(lock, limit, [this] { return !messages_.empty() || closed_; });
  if (messages_.empty()) return nullptr;
  std::string text = std::move(messages_.front());
  messages_.pop_front();
  return nlohmann::json::parse(text);
}

nlohmann::json SpeechClient::next_of(const std::string& type, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return nullptr;
    nlohmann::json message = next(left);
    if (message.is_null() || message.value("type", "") == type) return message;
  }
}

bool SpeechClient::wait_closed(std::chrono::milliseconds limit) {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, limit, [this] { return closed_; });
}

std::vector<int16_t> silence(int ms) { return std::vector<int16_t>(static_cast<size_t>(kRate * ms / 1000), 0); }

std::vector<int16_t> key_tones(const std::string& keys, int tone_ms, int gap_ms, int tail_ms, double amplitude) {
  static const std::map<char, std::pair<double, double>> kPairs = {
      {'1', {697, 1209}}, {'2', {697, 1336}}, {'3', {697, 1477}}, {'4', {770, 1209}}, {'5', {770, 1336}},
      {'6', {770, 1477}}, {'7', {852, 1209}}, {'8', {852, 1336}}, {'9', {852, 1477}}, {'*', {941, 1209}},
      {'0', {941, 1336}}, {'#', {941, 1477}}};
  std::vector<int16_t> out;
  for (size_t k = 0; k < keys.size(); ++k) {
    auto [low, high] = kPairs.at(keys[k]);
    for (int i = 0; i < kRate * tone_ms / 1000; ++i) {
      double t = static_cast<double>(i) / kRate;
      double v = amplitude / 2 * (std::sin(2 * std::numbers::pi * low * t) + std::sin(2 * std::numbers::pi * high * t));
      out.push_back(static_cast<int16_t>(std::lround(v * 32767)));
    }
    if (k + 1 < keys.size()) {
      auto gap = silence(gap_ms);
      out.insert(out.end(), gap.begin(), gap.end());
    }
  }
  auto tail = silence(tail_ms);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace vemo::cloud::testing
