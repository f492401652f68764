#include "core/outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "core/errors.h"

namespace vemo::cloud {

void Outbox::send(const json& message) {
  std::string line = dump(message) + "\n";
  std::lock_guard lock(mu_);
  int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("outbox: cannot open " + file_.string());
  ssize_t n = ::write(fd, line.data(), line.size());
  int synced = ::fdatasync(fd);
  ::close(fd);
  if (n != static_cast<ssize_t>(line.size()) || synced != 0) throw std::runtime_error("outbox: write failed");
  std::fputs(("outbox: " + line).c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace vemo::cloud
