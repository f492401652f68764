// The server's sockets: a burst of connections waits in the listen backlog instead of being dropped.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "harness.h"

namespace vemo::cloud::testing {
namespace {

// Starts a non-blocking connect to 127.0.0.1:port.
int start_connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  return fd;
}

// How many of `fds` finish connecting before `limit`: the kernel completes a connect once it can queue
// it for accepting, and drops the SYN while the backlog is full.
int connected_within(const std::vector<int>& fds, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<pollfd> waiting;
  for (int fd : fds) waiting.push_back({fd, POLLOUT, 0});
  int connected = 0;
  while (!waiting.empty() && std::chrono::steady_clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (poll(waiting.data(), waiting.size(), static_cast<int>(std::max<int64_t>(left.count(), 1))) <= 0) continue;
    std::erase_if(waiting, [&](const pollfd& p) {
      if (p.revents == 0) return false;
      int error = 0;
      socklen_t len = sizeof error;
      getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &len);
      if (error == 0) ++connected;
      return true;
    });
  }
  return connected;
}

TEST(Server, ABurstOfConnectionsWaitsWhileNothingIsAccepted) {
  constexpr int kConnections = 300;
  Stand s;
  const std::string api = s.server().api_url();
  const int port = std::stoi(api.substr(api.rfind(':') + 1));

  // Hold the server's main context, so that it accepts nothing while the connections arrive.
  std::promise<void> holding;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  s.ctx().jobs->post([&holding, released] {
    holding.set_value();
    released.wait();
  });
  // The main context takes the job at once unless it is stuck, which ten seconds would show.
  const bool held = holding.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!held) release.set_value();
  ASSERT_TRUE(held);

  std::vector<int> fds;
  for (int i = 0; i < kConnections; ++i) fds.push_back(start_connect(port));
  // A dropped SYN is sent again only after a second, so three seconds tell the two apart.
  int connected = connected_within(fds, std::chrono::seconds(3));
  release.set_value();
  for (int fd : fds) close(fd);

  EXPECT_EQ(connected, kConnections);
  EXPECT_EQ(s.iam("GET", "/roles").status, 401);  // and the server serves on afterwards
}

}  // namespace
}  // namespace vemo::cloud::testing
