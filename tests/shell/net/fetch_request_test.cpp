// Reading http.fetch's arguments, and the request that follows a redirect.

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/net/fetch_request.h"
#include "shell/net/network_scope.h"

namespace vemo::shell {
namespace {

using nlohmann::json;

const Origin kApi = *parse_origin("http://127.0.0.1:18080");
const Origin kStore = *parse_origin("http://127.0.0.1:18081");

json fetch_args(json changes) {
  json args{{"method", "POST"}, {"url", "http://127.0.0.1:18080/api/x"}, {"headers", json::array()}, {"bodyBase64", nullptr}};
  args.update(changes);
  return args;
}

struct RefusalCase {
  const char* name;
  json changes;
  const char* error;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FetchArguments : public testing::TestWithParam<RefusalCase> {};

TEST_P(FetchArguments, RefusedWithTheirText) {
  const auto request = read_fetch_request(fetch_args(GetParam().changes), kApi, kStore);
  ASSERT_FALSE(request.ok());
  EXPECT_EQ(request.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FetchArguments,
    testing::Values(
        RefusalCase{"out_of_scope", {{"url", "http://127.0.0.1:18082/api/x"}}, "不允许访问该地址：http://127.0.0.1:18082/api/x"},
        RefusalCase{"user_part", {{"url", "http://127.0.0.1:18080@evil.test/"}},
                    "不允许访问该地址：http://127.0.0.1:18080@evil.test/"},
        RefusalCase{"not_a_url", {{"url", "api/x"}}, "不允许访问该地址：api/x"},
        RefusalCase{"url_missing", {{"url", nullptr}}, "命令 http.fetch 的参数 url 无效：类型无效：null，应为字符串"},
        RefusalCase{"empty_method", {{"method", ""}}, "命令 http.fetch 的参数 method 无效：不是合法的请求方法"},
        RefusalCase{"method_with_blank", {{"method", "GE T"}}, "命令 http.fetch 的参数 method 无效：不是合法的请求方法"},
        RefusalCase{"method_with_newline", {{"method", "GET\r\nX"}}, "命令 http.fetch 的参数 method 无效：不是合法的请求方法"},
        RefusalCase{"connect", {{"method", "connect"}}, "命令 http.fetch 的参数 method 无效：不允许的请求方法 connect"},
        RefusalCase{"trace", {{"method", "TRACE"}}, "命令 http.fetch 的参数 method 无效：不允许的请求方法 TRACE"},
        RefusalCase{"headers_not_pairs", {{"headers", json::array({"Accept"})}},
                    "命令 http.fetch 的参数 headers 无效：第 1 项：类型无效：字符串 \"Accept\"，应为两个字符串组成的数组"},
        RefusalCase{"header_name_blank", {{"headers", json::array({json::array({"X Y", "1"})})}},
                    "命令 http.fetch 的参数 headers 无效：不是合法的请求头名称：X Y"},
        RefusalCase{"header_name_colon", {{"headers", json::array({json::array({"X:", "1"})})}},
                    "命令 http.fetch 的参数 headers 无效：不是合法的请求头名称：X:"},
        RefusalCase{"header_value_crlf", {{"headers", json::array({json::array({"X-A", "1\r\nHost: evil"})})}},
                    "命令 http.fetch 的参数 headers 无效：请求头 X-A 的值含有换行或空字符"},
        RefusalCase{"header_value_lf", {{"headers", json::array({json::array({"X-A", "1\nB"})})}},
                    "命令 http.fetch 的参数 headers 无效：请求头 X-A 的值含有换行或空字符"},
        RefusalCase{"header_value_nul", {{"headers", json::array({json::array({"X-A", std::string("1\0", 2)})})}},
                    "命令 http.fetch 的参数 headers 无效：请求头 X-A 的值含有换行或空字符"},
        RefusalCase{"body_not_base64", {{"bodyBase64", "abc"}},
                    "命令 http.fetch 的参数 bodyBase64 无效：长度 3 不是 4 的倍数"},
        RefusalCase{"body_on_get", {{"method", "get"}, {"bodyBase64", "YQ=="}},
                    "命令 http.fetch 的参数 bodyBase64 无效：GET 请求不能带请求体"},
        RefusalCase{"body_on_head", {{"method", "HEAD"}, {"bodyBase64", ""}},
                    "命令 http.fetch 的参数 bodyBase64 无效：HEAD 请求不能带请求体"}));

TEST(FetchArguments, ReadsMethodHeadersAndBody) {
  const json headers = json::array({json::array({"Authorization", "Bearer t"}), json::array({"X-Trim", " \tv a \t"}),
                                    json::array({"Host", "evil.test"}), json::array({"content-length", "1"}),
                                    json::array({"Cookie", "a=b"}), json::array({"Proxy-Authorization", "x"}),
                                    json::array({"Sec-Fetch-Site", "x"}), json::array({"Accept-Encoding", "identity"}),
                                    json::array({"Content-Type", "text/plain"}), json::array({"X-Empty", ""})});
  auto request = read_fetch_request(
      fetch_args({{"method", "post"}, {"url", "http://127.0.0.1:18081/up?x=1"}, {"headers", headers}, {"bodyBase64", "AP8="}}),
      kApi, kStore);
  ASSERT_TRUE(request.ok()) << request.error();
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(url_text(request->url.get()), "http://127.0.0.1:18081/up?x=1");
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Authorization", "Bearer t"}, {"X-Trim", "v a"}, {"Content-Type", "text/plain"}, {"X-Empty", ""}};
  EXPECT_EQ(request->headers, expected);
  gsize size = 0;
  const auto* bytes = static_cast<const unsigned char*>(g_bytes_get_data(request->body.get(), &size));
  ASSERT_EQ(size, 2u);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0xFF);
}

TEST(FetchArguments, OtherMethodsKeepTheirSpellingAndNullMeansNoBody) {
  auto patch = read_fetch_request(fetch_args({{"method", "patch"}}), kApi, kStore);
  ASSERT_TRUE(patch.ok()) << patch.error();
  EXPECT_EQ(patch->method, "patch");
  EXPECT_EQ(patch->body, nullptr);
  auto empty = read_fetch_request(fetch_args({{"bodyBase64", ""}}), kApi, kStore);
  ASSERT_TRUE(empty.ok()) << empty.error();
  ASSERT_NE(empty->body, nullptr);
  EXPECT_EQ(g_bytes_get_size(empty->body.get()), 0u);
}

struct RedirectCase {
  const char* name;
  unsigned status;
  const char* method;
  const char* next_method;
  bool keeps_body;
};
void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.name; }

class RedirectRules : public testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectRules, MethodAndBody) {
  const auto& c = GetParam();
  const bool has_body = std::string_view(c.method) != "HEAD" && std::string_view(c.method) != "GET";
  auto request = read_fetch_request(
      fetch_args({{"method", c.method},
                  {"headers", json::array({json::array({"Content-Type", "text/plain"}), json::array({"X-Keep", "1"})})},
                  {"bodyBase64", has_body ? json("YWJj") : json(nullptr)}}),
      kApi, kStore);
  ASSERT_TRUE(request.ok()) << request.error();
  apply_redirect(*request, c.status, parse_network_url("http://127.0.0.1:18080/next"));
  EXPECT_EQ(request->method, c.next_method);
  EXPECT_EQ(request->body != nullptr, c.keeps_body);
  const bool has_type = std::any_of(request->headers.begin(), request->headers.end(),
                                    [](const auto& h) { return h.first == "Content-Type"; });
  EXPECT_EQ(has_type, c.keeps_body || !has_body);
  EXPECT_EQ(request->headers.back().first, "X-Keep");
  EXPECT_EQ(url_text(request->url.get()), "http://127.0.0.1:18080/next");
}

INSTANTIATE_TEST_SUITE_P(Table, RedirectRules,
                         testing::Values(RedirectCase{"moved_post", 301, "POST", "GET", false},
                                         RedirectCase{"found_post", 302, "POST", "GET", false},
                                         RedirectCase{"see_other_post", 303, "POST", "GET", false},
                                         RedirectCase{"see_other_put", 303, "PUT", "GET", false},
                                         RedirectCase{"see_other_head", 303, "HEAD", "HEAD", false},
                                         RedirectCase{"see_other_get", 303, "GET", "GET", false},
                                         RedirectCase{"moved_put", 301, "PUT", "PUT", true},
                                         RedirectCase{"found_delete", 302, "DELETE", "DELETE", true},
                                         RedirectCase{"temporary_post", 307, "POST", "POST", true},
                                         RedirectCase{"permanent_post", 308, "POST", "POST", true}));

TEST(RedirectRules, AuthorizationStaysOnlyWithinTheOrigin) {
  const json headers = json::array({json::array({"Authorization", "Bearer t"})});
  auto request = read_fetch_request(fetch_args({{"headers", headers}}), kApi, kStore);
  ASSERT_TRUE(request.ok()) << request.error();
  apply_redirect(*request, 307, parse_network_url("http://127.0.0.1:18080/same-origin"));
  ASSERT_EQ(request->headers.size(), 1u);
  apply_redirect(*request, 307, parse_network_url("http://127.0.0.1:18081/other-origin"));
  EXPECT_TRUE(request->headers.empty());
}

TEST(RedirectRules, FollowedStatuses) {
  for (unsigned status : {301u, 302u, 303u, 307u, 308u}) EXPECT_TRUE(is_followed_redirect(status)) << status;
  for (unsigned status : {200u, 300u, 304u, 305u, 306u, 309u, 404u}) EXPECT_FALSE(is_followed_redirect(status)) << status;
}

}  // namespace
}  // namespace vemo::shell
