#include "core/ticks.h"

#include "core/guard.h"

namespace vemo::cloud {

void repeat_on(GMainContext* main, unsigned interval_ms, std::function<bool()> tick) {
  GSource* src = g_timeout_source_new(interval_ms);
  g_source_set_callback(
      src,
      [](gpointer data) -> gboolean {
        bool again = false;
        run_guarded("paced work", [&] { again = (*static_cast<std::function<bool()>*>(data))(); });
        return again ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      new std::function<bool()>(std::move(tick)), [](gpointer data) { delete static_cast<std::function<bool()>*>(data); });
  g_source_attach(src, main);
  g_source_unref(src);
}

}  // namespace vemo::cloud
