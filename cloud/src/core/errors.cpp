#include "core/errors.h"

namespace vemo::cloud {

std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

json error_body(const ApiError& e) {
  json body = {{"message", e.message}, {"code", e.code}};
  if (!e.field.empty()) body["field"] = e.field;
  if (!e.type.empty()) body["type"] = e.type;
  if (!e.details.is_null()) body["details"] = e.details;
  if (e.extra.is_object()) {
    for (const auto& [key, value] : e.extra.items()) {
      if (!body.contains(key)) body[key] = value;
    }
  }
  return body;
}

namespace errors {

namespace {
std::string type_of(int status) {
  switch (status) {
    case 400: return "invalid_request";
    case 401: return "unauthorized";
    case 403: return "forbidden";
    case 404: return "not_found";
    case 405: return "method_not_allowed";
    case 409: return "conflict";
    case 411: return "length_required";
    case 413: return "payload_too_large";
    default: return status >= 500 ? "internal" : "invalid_request";
  }
}
}  // namespace

ApiError of(int status, std::string code, std::string message, std::string field) {
  return ApiError{status, std::move(code), std::move(message), std::move(field), type_of(status), nullptr, nullptr};
}

ApiError invalid_json() { return of(400, "INVALID_JSON", "请求内容不是有效的 JSON"); }
ApiError not_object() { return of(400, "INVALID_BODY", "请求内容必须是 JSON 对象"); }
ApiError bad_path() { return of(400, "INVALID_PATH", "请求路径无效"); }
ApiError bad_query(const std::string& key, const std::string& problem) {
  ApiError e = of(400, "VALIDATION_FAILED", "请求参数有误", key);
  e.details = json::array({{{"field", key}, {"message", problem}}});
  return e;
}
ApiError unauthorized() { return of(401, "UNAUTHORIZED", "登录已过期，请重新登录"); }
ApiError forbidden() { return of(403, "FORBIDDEN", "没有权限执行此操作"); }
ApiError not_found() { return of(404, "NOT_FOUND", "请求的资源不存在"); }
ApiError method_not_allowed() { return of(405, "METHOD_NOT_ALLOWED", "不支持该请求方法"); }
ApiError version_conflict() { return of(409, "VERSION_CONFLICT", "内容已被修改，请刷新后重试"); }
ApiError too_large() { return of(413, "PAYLOAD_TOO_LARGE", "请求内容超过 1MB 上限"); }
ApiError length_required() { return of(411, "LENGTH_REQUIRED", "请求缺少内容长度"); }
ApiError internal() { return of(500, "INTERNAL", "服务暂时不可用，请稍后再试"); }
ApiError invalid_credentials() { return of(400, "INVALID_CREDENTIALS", "邮箱或密码错误"); }
ApiError verification_failed() { return of(400, "VERIFICATION_FAILED", "验证码错误或已过期", "code"); }
ApiError email_taken() { return of(409, "EMAIL_TAKEN", "该邮箱已注册", "email"); }

}  // namespace errors
}  // namespace vemo::cloud
