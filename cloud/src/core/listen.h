#pragma once
// The server's listening sockets.

#include <libsoup/soup.h>

#include <string>

namespace vemo::cloud {

// Listens on "host:port" (port 0: a free one) with the system's largest backlog and sets `origin` to
// "http://host:port"; returns the reason when it cannot, else "".
std::string listen_on(SoupServer* server, const std::string& address, std::string& origin);

}  // namespace vemo::cloud
