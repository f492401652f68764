// The self-updater lent to the page: "check" reads the update manifest and remembers a newer offer;
// "download_and_install" streams that offer's package into a temporary file beside the program,
// verifies its minisign signature and replaces the program file. A download belongs to the program,
// not to the page: it goes on when the page is replaced, and only one runs at a time.
#include "shell/updater/updater_facility.h"

#include <libsoup/soup.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "bridge/shell_texts.h"
#include "shell/glib_handle.h"
#include "shell/updater/body_fetch.h"
#include "shell/updater/executable_replacement.h"
#include "shell/updater/minisign_verify.h"
#include "shell/updater/update_manifest.h"

namespace vemo::shell {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr char kChannel[] = "updater";
constexpr std::uint64_t kManifestMaxBytes = 1 << 20;
constexpr std::uint64_t kPackageMaxBytes = 512ull << 20;

struct Offer {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  UpdatePackage package;
};

std::string check_failure_text(const FetchFailure& failure) {
  switch (failure.kind) {
    case FetchFailure::Kind::timed_out:
      return "检查更新超时";
    case FetchFailure::Kind::http_status:
      return "检查更新失败（HTTP " + std::to_string(failure.status) + "）";
    case FetchFailure::Kind::too_large:
      return "更新清单格式不对：超过 1 MiB";
    case FetchFailure::Kind::cancelled:
      return "检查更新已取消";
    case FetchFailure::Kind::refused:
      return failure.reason;
    case FetchFailure::Kind::network:
      break;
  }
  return "检查更新失败：" + failure.reason;
}

std::string download_failure_text(const FetchFailure& failure) {
  switch (failure.kind) {
    case FetchFailure::Kind::http_status:
      return "下载更新失败（HTTP " + std::to_string(failure.status) + "）";
    case FetchFailure::Kind::too_large:
      return "更新包太大：超过 512 MiB";
    case FetchFailure::Kind::cancelled:
      return "下载更新已取消";
    case FetchFailure::Kind::refused:
      return failure.reason;
    case FetchFailure::Kind::timed_out:
    case FetchFailure::Kind::network:
      break;
  }
  return "下载更新失败：" + failure.reason;
}

// The state the callbacks reach through a weak reference: once the facility is gone, late callbacks
// of cancelled fetches find nothing and do nothing.
struct UpdaterState {
  std::string running_version;
  std::string public_key;
  std::string executable;
  PushFn push;
  GObjectHandle<SoupSession> session;
  std::optional<Offer> offer;
  bool downloading = false;
  std::set<GCancellable*> fetches;  // one reference each, dropped when the fetch ends
};

// What a fetch does once it has ended, while the facility still exists.
using FetchFinished = std::function<void(UpdaterState& state, std::optional<FetchFailure> failure)>;

class UpdaterFacility final : public LentFacility {
 public:
  UpdaterFacility(const AppContext& context, const ProcessInfo& process, PushFn push)
      : endpoint_(context.updater_endpoint), state_(std::make_shared<UpdaterState>()) {
    state_->running_version = context.version_text;
    state_->public_key = context.updater_pubkey;
    state_->executable = process.executable;
    state_->push = std::move(push);
    state_->session = adopt(soup_session_new());
    // Bytes as sent, so that the announced length and the progress agree.
    soup_session_remove_feature_by_type(state_->session.get(), SOUP_TYPE_CONTENT_DECODER);
  }

  ~UpdaterFacility() override {
    for (GCancellable* fetch : state_->fetches) {
      g_cancellable_cancel(fetch);
      g_object_unref(fetch);
    }
    state_->fetches.clear();
  }

  void handle(std::string_view operation, const json& args, std::function<void(Reply)> reply) override {
    if (operation == "check") return check(args, std::move(reply));
    if (operation == "download_and_install") return download_and_install(std::move(reply));
    reply(Reply::failure(not_allowed_text("updater." + std::string(operation))));
  }

 private:
  void check(const json& args, std::function<void(Reply)> reply) {
    const auto timeout = args.find("timeoutMs");
    if (timeout == args.end() || !timeout->is_number_integer() || timeout->get<std::int64_t>() <= 0 ||
        timeout->get<std::int64_t>() > std::int64_t{G_MAXINT32}) {
      return reply(Reply::failure(bad_argument_text("updater.check", "timeoutMs", "应为正整数（毫秒）")));
    }
    const auto running = parse_release_version(state_->running_version);
    if (!running) return reply(Reply::failure("当前版本号无效：" + state_->running_version));

    auto body = std::make_shared<std::string>();
    FetchHandlers handlers;
    handlers.started = [](std::optional<std::uint64_t>) -> Result<void> { return {}; };
    handlers.chunk = [body](std::span<const std::uint8_t> chunk) -> Result<void> {
      body->append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
      return {};
    };
    auto finished = [body, running = *running, reply = std::move(reply)](UpdaterState& state,
                                                                          std::optional<FetchFailure> failure) {
      if (failure) return reply(Reply::failure(check_failure_text(*failure)));
      auto manifest = read_manifest(*body);
      if (!manifest) return reply(Reply::failure(manifest.error()));
      // The running version (or an older one) means there is nothing to install.
      if (compare_precedence(manifest->version, running) <= 0) {
        state.offer.reset();
        return reply(Reply::success(nullptr));
      }
      auto package = package_for_this_platform(*manifest);
      if (!package) return reply(Reply::failure(package.error()));
      state.offer = Offer{manifest->version_text, manifest->notes, manifest->pub_date, *package};
      ordered_json answer = ordered_json::object();
      answer["version"] = manifest->version_text;
      answer["notes"] = manifest->notes ? ordered_json(*manifest->notes) : ordered_json(nullptr);
      answer["date"] = manifest->pub_date ? ordered_json(*manifest->pub_date) : ordered_json(nullptr);
      reply(Reply::success(std::move(answer)));
    };
    start_fetch(endpoint_, FetchLimits{static_cast<unsigned>(timeout->get<std::int64_t>()), kManifestMaxBytes},
                std::move(handlers), std::move(finished));
  }

  void download_and_install(std::function<void(Reply)> reply) {
    if (!state_->offer) return reply(Reply::failure("没有可安装的更新，请先检查更新"));
    if (state_->downloading) return reply(Reply::failure("更新正在下载，请等待完成"));
    if (state_->executable.empty()) return reply(Reply::failure("无法确定程序所在的位置，不能安装更新"));
    auto replacement = ExecutableReplacement::begin(state_->executable);
    if (!replacement) return reply(Reply::failure(replacement.error()));

    struct Download {
      Offer offer;
      ExecutableReplacement file;
      PackageHasher hasher;
    };
    auto download = std::make_shared<Download>(Download{*state_->offer, std::move(*replacement), PackageHasher()});
    state_->downloading = true;
    std::weak_ptr<UpdaterState> weak = state_;

    FetchHandlers handlers;
    handlers.started = [weak](std::optional<std::uint64_t> length) -> Result<void> {
      if (auto state = weak.lock()) {
        state->push(kChannel, {{"event", "Started"}, {"contentLength", length ? json(*length) : json(nullptr)}});
      }
      return {};
    };
    handlers.chunk = [weak, download](std::span<const std::uint8_t> chunk) -> Result<void> {
      if (auto written = download->file.write(chunk); !written) return written;
      download->hasher.update(chunk);
      if (auto state = weak.lock()) state->push(kChannel, {{"event", "Progress"}, {"chunkLength", chunk.size()}});
      return {};
    };
    auto finished = [download, reply = std::move(reply)](UpdaterState& state, std::optional<FetchFailure> failure) {
      state.downloading = false;
      if (failure) return reply(Reply::failure(download_failure_text(*failure)));
      state.push(kChannel, {{"event", "Finished"}});
      auto verified = verify_update_package(download->hasher.finish(), download->offer.package.signature,
                                            state.public_key, download->offer.version);
      if (!verified) return reply(Reply::failure(verified.error()));
      auto installed = download->file.commit();
      if (!installed) return reply(Reply::failure(installed.error()));
      reply(Reply::success(nullptr));
    };
    start_fetch(download->offer.package.url, FetchLimits{std::nullopt, kPackageMaxBytes}, std::move(handlers),
                std::move(finished));
  }

  // Starts a fetch that the facility cancels when it goes away; `finished` runs only while it exists.
  void start_fetch(const std::string& url, const FetchLimits& limits, FetchHandlers handlers, FetchFinished finished) {
    GCancellable* cancellable = g_cancellable_new();
    state_->fetches.insert(cancellable);
    handlers.finished = [weak = std::weak_ptr<UpdaterState>(state_), cancellable,
                         finished = std::move(finished)](std::optional<FetchFailure> failure) {
      auto state = weak.lock();
      if (!state) return;
      state->fetches.erase(cancellable);
      g_object_unref(cancellable);
      finished(*state, std::move(failure));
    };
    start_body_fetch(state_->session.get(), url, limits, cancellable, std::move(handlers));
  }

  std::string endpoint_;
  std::shared_ptr<UpdaterState> state_;
};

}  // namespace

std::unique_ptr<LentFacility> make_updater_facility(const AppContext& context, const ProcessInfo& process, PushFn push) {
  return std::make_unique<UpdaterFacility>(context, process, std::move(push));
}

}  // namespace vemo::shell
