#pragma once
// One GET whose body is streamed chunk by chunk on the thread-default main loop, with an optional
// overall time limit and a size cap. Used by the updater for the manifest and the package.

#include <glib.h>
#include <libsoup/soup.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "lib/result.h"

namespace vemo::shell {

struct FetchFailure {
  enum class Kind { network, http_status, timed_out, too_large, cancelled, refused };
  Kind kind = Kind::network;
  unsigned status = 0;  // for http_status
  std::string reason;   // the transport's description, or the consumer's own message (refused)
};

struct FetchHandlers {
  // The response headers arrived with a success status; content_length is absent when not announced.
  // A failure ends the fetch as refused with that message.
  std::function<Result<void>(std::optional<std::uint64_t> content_length)> started;
  // A piece of the body; a failure ends the fetch as refused with that message.
  std::function<Result<void>(std::span<const std::uint8_t> chunk)> chunk;
  // Called exactly once: nullopt when the whole body arrived.
  std::function<void(std::optional<FetchFailure>)> finished;
};

struct FetchLimits {
  std::optional<unsigned> timeout_ms;  // the whole exchange, headers and body
  std::uint64_t max_bytes = 0;         // a longer body (or announced length) ends the fetch as too_large
};

// Starts the fetch. cancellable is the caller's, one per fetch (the time limit cancels it too):
// cancelling it ends the fetch as cancelled. The handlers run later, on the calling thread's default
// main context.
void start_body_fetch(SoupSession* session, const std::string& url, const FetchLimits& limits,
                      GCancellable* cancellable, FetchHandlers handlers);

}  // namespace vemo::shell
