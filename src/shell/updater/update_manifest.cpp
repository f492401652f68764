#include "shell/updater/update_manifest.h"

namespace vemo::shell {
namespace {

using nlohmann::json;

Failure malformed(std::string_view reason) { return fail("更新清单格式不对：" + std::string(reason)); }

// Absent or null: none; a string otherwise.
bool read_optional_text(const json& object, const char* key, std::optional<std::string>& out) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool is_http_url(std::string_view url) {
  const auto starts = [&](std::string_view prefix) {
    return url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

Result<UpdateManifest> read_manifest(std::string_view text) {
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) return malformed("不是有效的 JSON");
  if (!document.is_object()) return malformed("应为 JSON 对象");

  UpdateManifest manifest;
  const auto version = document.find("version");
  if (version == document.end() || !version->is_string()) return malformed("缺少版本号 version");
  manifest.version_text = version->get<std::string>();
  const auto parsed = parse_release_version(manifest.version_text);
  if (!parsed) return malformed("版本号无效：" + manifest.version_text);
  manifest.version = *parsed;

  if (!read_optional_text(document, "notes", manifest.notes)) return malformed("notes 应为文本");
  if (!read_optional_text(document, "pub_date", manifest.pub_date)) return malformed("pub_date 应为文本");

  const auto platforms = document.find("platforms");
  if (platforms == document.end() || !platforms->is_object()) return malformed("缺少平台列表 platforms");
  manifest.platforms = *platforms;
  return manifest;
}

Result<UpdatePackage> package_for_this_platform(const UpdateManifest& manifest) {
  const auto entry = manifest.platforms.find(kUpdatePlatform);
  if (entry == manifest.platforms.end()) {
    return fail("新版本 " + manifest.version_text + " 没有提供本平台（" + kUpdatePlatform + "）的安装包");
  }
  if (!entry->is_object()) return malformed(std::string(kUpdatePlatform) + " 应为对象");
  const auto url = entry->find("url");
  const auto signature = entry->find("signature");
  if (url == entry->end() || !url->is_string()) return malformed("缺少安装包地址 url");
  if (signature == entry->end() || !signature->is_string() || signature->get_ref<const std::string&>().empty()) {
    return malformed("缺少安装包签名 signature");
  }
  UpdatePackage package{url->get<std::string>(), signature->get<std::string>()};
  if (!is_http_url(package.url)) return malformed("安装包地址应为 http 或 https：" + package.url);
  return package;
}

}  // namespace vemo::shell
