#include "core/pages.h"

#include <fstream>
#include <sstream>

#include "core/errors.h"
#include "core/router.h"
#include "lib/text/media_type.h"

namespace vemo::cloud {

namespace fs = std::filesystem;

bool has_dot_segment(const std::vector<std::string>& segments) {
  for (const auto& s : segments) {
    if (s == "." || s == "..") return true;
  }
  return false;
}

std::optional<fs::path> resolve_inside(const fs::path& root, const std::vector<std::string>& segments) {
  std::error_code ec;
  fs::path base = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  fs::path p = base;
  for (const auto& s : segments) {
    if (s.empty() || s == "." || s == ".." || s.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
      return std::nullopt;
    }
    p /= s;
  }
  fs::path real = fs::canonical(p, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  auto rel = real.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return real;
}

Response file_response(const fs::path& file, std::string content_type) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw errors::not_found();
  std::ostringstream data;
  data << in.rdbuf();
  Response r;
  r.body = data.str();
  r.content_type =
      content_type.empty() ? std::string(media_type_of_name(file.filename().string())) : std::move(content_type);
  return r;
}

namespace {
std::string page(const std::string& title, const std::string& body) {
  return "<!doctype html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"></head>"
         "<body style=\"font-family:sans-serif;max-width:720px;margin:40px auto;line-height:1.7;padding:0 16px\"><h1>" +
         title + "</h1>" + body + "</body></html>\n";
}

Response html(const std::string& text) {
  Response r;
  r.body = text;
  r.content_type = "text/html; charset=utf-8";
  return r;
}
}  // namespace

namespace {
Response terms(Request&) {
  return html(page("维墨用户协议",
                   "<p>维墨是供执业律师使用的案件工作台。使用本服务，即表示你同意以下条款。</p>"
                   "<p>一、你应以真实身份注册，并妥善保管账号与密码；通过你的账号进行的操作视为你本人所为。</p>"
                   "<p>二、你上传的案件材料、文书与记录归你或你所在的律所所有，我们仅为提供服务而处理这些内容。</p>"
                   "<p>三、AI 生成的内容仅供参考，不构成法律意见，请在使用前自行核对。</p>"
                   "<p>四、请勿利用本服务从事违法活动或侵害他人权益。</p>"));
}

Response privacy(Request&) {
  return html(page("维墨隐私政策",
                   "<p>我们重视你和你的当事人的隐私。</p>"
                   "<p>一、我们收集的信息：注册邮箱、你填写的个人资料，以及你在服务中保存的案件数据。</p>"
                   "<p>二、信息的用途：仅用于提供、维护和改进服务；不会出售你的信息。</p>"
                   "<p>三、信息的保存：密码只以不可逆的方式保存；登录凭证定期失效。</p>"
                   "<p>四、你可以随时修改个人资料；如需删除账号，请联系你所在律所的管理员。</p>"));
}

const RouteEntry kTable[] = {
    {"GET", "/terms", Access::open, terms},
    {"GET", "/privacy", Access::open, privacy},
};
}  // namespace

const std::span<const RouteEntry> kPageRoutes(kTable);

std::optional<Response> serve_web(const std::optional<fs::path>& web_dir, const std::vector<std::string>& segments) {
  if (!web_dir) return std::nullopt;
  std::vector<std::string> wanted = segments;
  if (wanted.empty() || (wanted.size() == 1 && wanted[0].empty())) wanted = {"index.html"};
  auto file = resolve_inside(*web_dir, wanted);
  if (!file) return std::nullopt;
  return file_response(*file);
}

}  // namespace vemo::cloud
