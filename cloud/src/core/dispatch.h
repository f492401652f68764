#pragma once
// Serving one message: the route, the access check, the handler, and the answer (written at once,
// written after a worker's job, or taken over by a stream). Every failure becomes the error body here.

#include <libsoup/soup.h>

#include "core/context.h"
#include "core/router.h"

namespace vemo::cloud {

// The user data of both handlers of one SoupServer.
struct Listener {
  Context* ctx;
  Router* routes;
  bool is_store;  // the object store answers failures in XML
};

// Refuses a body that is too large, or of no declared length, before it is read.
void on_early(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer listener);
void on_request(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer listener);

}  // namespace vemo::cloud
