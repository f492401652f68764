#pragma once
// Reads a server-sent event stream over the harness's client, block by block.

#include <libsoup/soup.h>

#include <stdexcept>
#include <string>

#include "harness.h"

namespace vemo::cloud::testing {

// Reads one event stream block by block.
class EventReader {
 public:
  EventReader(Client& client, const std::string& url, const std::string& token) {
    msg_ = soup_message_new("GET", url.c_str());
    SoupMessageHeaders* h = soup_message_get_request_headers(msg_);
    soup_message_headers_replace(h, "Accept", "text/event-stream");
    soup_message_headers_replace(h, "Authorization", ("Bearer " + token).c_str());
    GError* error = nullptr;
    in_ = soup_session_send(client.session(), msg_, nullptr, &error);
    if (!in_) {
      std::string why = error ? error->message : "unknown";
      g_clear_error(&error);
      throw std::runtime_error("stream failed: " + why);
    }
    status = static_cast<int>(soup_message_get_status(msg_));
  }
  ~EventReader() {
    if (in_) g_object_unref(in_);
    g_object_unref(msg_);
  }

  // The next event's data parsed, or null at the end of the stream. Comment blocks are skipped.
  json next() {
    while (true) {
      size_t end = buffer_.find("\n\n");
      if (end != std::string::npos) {
        std::string block = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        size_t data = block.find("data: ");
        if (data == std::string::npos) continue;
        size_t eol = block.find('\n', data);
        return json::parse(block.substr(data + 6, eol == std::string::npos ? std::string::npos : eol - data - 6));
      }
      char buf[4096];
      gssize n = g_input_stream_read(in_, buf, sizeof buf, nullptr, nullptr);
      if (n <= 0) return nullptr;
      buffer_.append(buf, static_cast<size_t>(n));
    }
  }

  int status = 0;

 private:
  SoupMessage* msg_;
  GInputStream* in_ = nullptr;
  std::string buffer_;
};

}  // namespace vemo::cloud::testing
