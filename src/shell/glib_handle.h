#pragma once
// Owning handles for the GLib and libsoup objects the lent facilities keep: one reference each,
// dropped on destruction, so a request record releases everything it holds in one place.

#include <memory>

#include <glib-object.h>

namespace vemo::shell {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a *_new or *_finish result).
template <class T>
GObjectHandle<T> adopt(T* object) {
  return GObjectHandle<T>(object);
}

// Takes a new reference of its own.
template <class T>
GObjectHandle<T> share(T* object) {
  return GObjectHandle<T>(static_cast<T*>(g_object_ref(object)));
}

struct GUriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriHandle = std::unique_ptr<GUri, GUriUnref>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesHandle = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace vemo::shell
