#include "shell/updater/body_fetch.h"

#include <utility>

#include "shell/glib_handle.h"

namespace vemo::shell {
namespace {

constexpr gsize kReadSize = 64 * 1024;

struct Fetch {
  GObjectHandle<SoupSession> session;
  GObjectHandle<SoupMessage> message;
  GObjectHandle<GInputStream> stream;
  GObjectHandle<GCancellable> cancellable;
  GSource* timer = nullptr;
  bool timed_out = false;
  std::string bad_url;
  std::uint64_t received = 0;
  FetchLimits limits;
  FetchHandlers handlers;

  ~Fetch() {
    if (timer) {
      g_source_destroy(timer);
      g_source_unref(timer);
    }
  }
};

// Ends the fetch: reports once and frees everything.
void finish(Fetch* fetch, std::optional<FetchFailure> failure) {
  if (failure && failure->kind == FetchFailure::Kind::cancelled && fetch->timed_out) {
    failure->kind = FetchFailure::Kind::timed_out;
  }
  auto finished = std::move(fetch->handlers.finished);
  if (fetch->stream) {
    // Closing a body that was not read to its end would otherwise wait for the rest of it; cancelled
    // first, the connection is dropped at once.
    if (failure) g_cancellable_cancel(fetch->cancellable.get());
    g_input_stream_close(fetch->stream.get(), fetch->cancellable.get(), nullptr);
  }
  delete fetch;
  finished(std::move(failure));
}

FetchFailure from_error(const GError* error) {
  FetchFailure failure;
  failure.kind = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ? FetchFailure::Kind::cancelled
                                                                          : FetchFailure::Kind::network;
  failure.reason = error ? error->message : "";
  return failure;
}

FetchFailure refused(std::string message) {
  return FetchFailure{FetchFailure::Kind::refused, 0, std::move(message)};
}

FetchFailure too_large() { return FetchFailure{FetchFailure::Kind::too_large, 0, {}}; }

void read_next(Fetch* fetch);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* fetch = static_cast<Fetch*>(data);
  GError* error = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  if (!bytes) {
    FetchFailure failure = from_error(error);
    g_clear_error(&error);
    return finish(fetch, std::move(failure));
  }
  gsize size = 0;
  const auto* data_bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes, &size));
  if (size == 0) {
    g_bytes_unref(bytes);
    return finish(fetch, std::nullopt);
  }
  fetch->received += size;
  if (fetch->received > fetch->limits.max_bytes) {
    g_bytes_unref(bytes);
    return finish(fetch, too_large());
  }
  auto taken = fetch->handlers.chunk(std::span(data_bytes, size));
  g_bytes_unref(bytes);
  if (!taken) return finish(fetch, refused(taken.error()));
  read_next(fetch);
}

void read_next(Fetch* fetch) {
  g_input_stream_read_bytes_async(fetch->stream.get(), kReadSize, G_PRIORITY_DEFAULT, fetch->cancellable.get(), &on_read,
                                  fetch);
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  auto* fetch = static_cast<Fetch*>(data);
  GError* error = nullptr;
  fetch->stream = adopt(soup_session_send_finish(SOUP_SESSION(source), result, &error));
  if (!fetch->stream) {
    FetchFailure failure = from_error(error);
    g_clear_error(&error);
    return finish(fetch, std::move(failure));
  }
  const unsigned status = soup_message_get_status(fetch->message.get());
  if (!SOUP_STATUS_IS_SUCCESSFUL(status)) {
    return finish(fetch, FetchFailure{FetchFailure::Kind::http_status, status, {}});
  }
  SoupMessageHeaders* headers = soup_message_get_response_headers(fetch->message.get());
  std::optional<std::uint64_t> length;
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
  }
  if (length && *length > fetch->limits.max_bytes) return finish(fetch, too_large());
  auto accepted = fetch->handlers.started(length);
  if (!accepted) return finish(fetch, refused(accepted.error()));
  read_next(fetch);
}

gboolean on_timer(gpointer data) {
  auto* fetch = static_cast<Fetch*>(data);
  fetch->timed_out = true;
  g_cancellable_cancel(fetch->cancellable.get());
  g_source_unref(fetch->timer);
  fetch->timer = nullptr;
  return G_SOURCE_REMOVE;
}

}  // namespace

void start_body_fetch(SoupSession* session, const std::string& url, const FetchLimits& limits,
                      GCancellable* cancellable, FetchHandlers handlers) {
  auto* fetch = new Fetch;
  fetch->session = share(session);
  fetch->cancellable = share(cancellable);
  fetch->limits = limits;
  fetch->handlers = std::move(handlers);
  fetch->message = adopt(soup_message_new("GET", url.c_str()));
  if (!fetch->message) {
    // Reported from the loop, like every other outcome.
    fetch->bad_url = url;
    GSource* idle = g_idle_source_new();
    g_source_set_callback(
        idle,
        [](gpointer data) -> gboolean {
          auto* failed = static_cast<Fetch*>(data);
          finish(failed, FetchFailure{FetchFailure::Kind::network, 0, "地址无效：" + failed->bad_url});
          return G_SOURCE_REMOVE;
        },
        fetch, nullptr);
    g_source_attach(idle, g_main_context_get_thread_default());
    g_source_unref(idle);
    return;
  }
  if (limits.timeout_ms) {
    fetch->timer = g_timeout_source_new(*limits.timeout_ms);
    g_source_set_callback(fetch->timer, &on_timer, fetch, nullptr);
    g_source_attach(fetch->timer, g_main_context_get_thread_default());
  }
  soup_session_send_async(session, fetch->message.get(), G_PRIORITY_DEFAULT, fetch->cancellable.get(), &on_sent, fetch);
}

}  // namespace vemo::shell
