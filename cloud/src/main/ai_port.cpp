/*
 * Keeps one process-wide pointer to the AI port; it is not owned, so the port must outlive its
 * use, and asking before one is connected throws.
 */
#include "main/ai_port.h"

#include <atomic>
#include <stdexcept>

namespace vemo::cloud::main {

namespace {
std::atomic<AiPort*> connected{nullptr};
}  // namespace

void connect_ai(AiPort& port) { connected = &port; }

AiPort& ai() {
  AiPort* port = connected.load();
  if (!port) throw std::logic_error("the AI service is not connected to the main service");
  return *port;
}

}  // namespace vemo::cloud::main
