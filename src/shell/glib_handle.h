#pragma once
// Owning handles for the GLib, libsoup and WebKit objects the shell keeps: one reference each, dropped
// on destruction, so a record releases everything it holds in one place.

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

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, GErrorFree>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
// Text the caller must g_free (g_build_filename, g_uuid_string_random, …).
using CharsHandle = std::unique_ptr<gchar, GFree>;

}  // namespace vemo::shell
