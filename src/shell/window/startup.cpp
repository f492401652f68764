#include "shell/window/startup.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "shell/assets/app_config.h"
#include "shell/assets/asset_map.h"
#include "shell/window/build_variant.h"
#include "shell/window/desktop_app.h"
#include "shell/window/process_facility.h"

namespace vemo::shell {
namespace {

constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
constexpr int kStartupFailure = 101;

struct ContextJob {
  const AssetMap* assets;
  std::optional<Result<AppContext>> result;
};

void* context_thread_body(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  job->result.emplace(build_context(*job->assets));
  return nullptr;
}

// The configuration is built once, on a thread of its own with a known stack size.
AppContext build_context_on_thread(const AssetMap& assets) {
  ContextJob job{&assets, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread;
  const int status = pthread_create(&thread, &attr, &context_thread_body, &job);
  pthread_attr_destroy(&attr);
  if (status != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(status));
    std::exit(kStartupFailure);
  }
  pthread_setname_np(thread, "vemo-config");
  pthread_join(thread, nullptr);
  if (!job.result || !*job.result) {
    std::fprintf(stderr, "%s\n", job.result ? job.result->error().c_str() : "no result");
    std::fputs("failed to create the generated configuration\n", stderr);
    std::exit(kStartupFailure);
  }
  return std::move(**job.result);
}

}  // namespace

int run(int argc, char** argv) {
  variant::configure(argc, argv);
  const ProcessInfo process = current_process_info(argc, argv);
  AppContext context = build_context_on_thread(embedded_assets());
  variant::adjust_context(context);

  // gtk_init would exit with 1 on a missing display; the failure must read as ours, with 101.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    std::fprintf(stderr, "启动维墨桌面端失败: 无法连接图形显示（DISPLAY=%s）\n", display ? display : "");
    return kStartupFailure;
  }
  g_set_prgname("vemo-desktop");
  g_set_application_name(context.product_name.c_str());

  DesktopApp app(std::move(context), process);
  app.show();
  gtk_main();
  return 0;
}

}  // namespace vemo::shell
