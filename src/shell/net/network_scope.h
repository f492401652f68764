#pragma once
// Which addresses the lent HTTP and WebSocket facilities may reach. Always judged on the parsed URL
// that libsoup is then handed (so the host checked is the host connected to), never on the text.

#include <string>
#include <string_view>

#include "shell/assets/app_config.h"
#include "shell/glib_handle.h"

namespace vemo::shell {

// The speech stream is the only socket the page may open.
inline constexpr char kSpeechStreamPath[] = "/api/ai/speech/stream";

// Parses an absolute URL the way libsoup does; null when the text is not one.
UriHandle parse_network_url(std::string_view text);
// A Location header's reference resolved against the URL it came with; null when it does not parse.
UriHandle resolve_network_url(GUri* base, const char* reference);

// True when scheme, host (letter case aside) and port (default ports made explicit) equal those of
// the API origin or of the object store's, and the URL carries no user part. Any path and query.
bool http_scope_allows(GUri* uri, const Origin& api, const Origin& object_store);

// True only for the API origin's speech stream: ws for an http origin, wss for https, the same host
// and port, exactly kSpeechStreamPath, no user part, no query, no fragment.
bool speech_socket_allows(GUri* uri, const Origin& api);

// The URL as libsoup will request it (default ports left out), less the parts `hide` names.
std::string url_text(GUri* uri, GUriHideFlags hide = G_URI_HIDE_NONE);

}  // namespace vemo::shell
