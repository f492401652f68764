// The route table: literal segments win, segments are decoded only after matching.

#include <gtest/gtest.h>

#include "harness.h"

namespace vemo::cloud::testing {
namespace {

Handler named(const std::string& name) {
  return [name](Request& r) {
    json params = json::object();
    for (const auto& [k, v] : r.params) params[k] = v;
    return Response::of({{"route", name}, {"params", params}});
  };
}

struct RouteRow {
  std::string method;
  std::string path;
  int status;
  std::string route;
  json params;
};

class RouteTable : public ::testing::TestWithParam<RouteRow> {};

TEST_P(RouteTable, PicksTheRouteAndDecodesAfterwards) {
  Router router;
  // Captures are added first on purpose: order of registration must not decide.
  router.add("GET", "/api/t/items/{id}", Access::open, named("item"));
  router.add("GET", "/api/t/items/special", Access::open, named("special"));
  router.add("GET", "/api/t/{kind}/{id}/files", Access::open, named("files"));
  router.add("GET", "/api/t/items/{id}/files", Access::open, named("item-files"));
  router.add("DELETE", "/api/t/items/{id}", Access::open, named("delete"));
  Match m = router.match(GetParam().method, GetParam().path);
  EXPECT_EQ(m.status, GetParam().status);
  if (GetParam().status != 200) return;
  ASSERT_NE(m.route, nullptr);
  EXPECT_EQ(m.route->pattern.substr(m.route->pattern.find(' ') + 1), GetParam().route);
  json params = json::object();
  for (const auto& [k, v] : m.params) params[k] = v;
  EXPECT_EQ(params, GetParam().params);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RouteTable,
    ::testing::Values(
        RouteRow{"GET", "/api/t/items/special", 200, "/api/t/items/special", json::object()},
        RouteRow{"GET", "/api/t/items/42", 200, "/api/t/items/{id}", {{"id", "42"}}},
        // An encoded letter is not the literal; it is decoded into the capture.
        RouteRow{"GET", "/api/t/items/%73pecial", 200, "/api/t/items/{id}", {{"id", "special"}}},
        RouteRow{"GET", "/api/t/items/a%2Fb", 200, "/api/t/items/{id}", {{"id", "a/b"}}},
        RouteRow{"GET", "/api/t/items/%E5%90%88%E5%90%8C", 200, "/api/t/items/{id}", {{"id", "合同"}}},
        RouteRow{"GET", "/api/t/items/7/files", 200, "/api/t/items/{id}/files", {{"id", "7"}}},
        RouteRow{"GET", "/api/t/cases/7/files", 200, "/api/t/{kind}/{id}/files", {{"kind", "cases"}, {"id", "7"}}},
        RouteRow{"GET", "/api/t/items/a/b", 404, "", nullptr},
        RouteRow{"GET", "/api/t/items/", 404, "", nullptr},
        RouteRow{"PUT", "/api/t/items/42", 405, "", nullptr},
        RouteRow{"GET", "/api/t/items/%FF%FE", 400, "", nullptr},
        RouteRow{"GET", "/api/t/items/%2", 400, "", nullptr},
        RouteRow{"GET", "/api/t/items/a%00b", 400, "", nullptr}));

TEST(Routes, EveryBodyMustBeAJsonObject) {
  Stand s([](Server& server) {
    server.api_routes().add("POST", "/api/test/ping", Access::open, [](Request&) { return Response::of({{"pong", true}}); });
  });
  struct Row {
    std::string body;
    int status;
    std::string code;
  };
  const Row rows[] = {
      {"", 200, ""},
      {"{}", 200, ""},
      {"{\"a\":", 400, "INVALID_JSON"},
      {"[1,2]", 400, "INVALID_BODY"},
      {"\"text\"", 400, "INVALID_BODY"},
      {"{\"a\":\"\xff\xfe\"}", 400, "INVALID_JSON"},
  };
  for (const auto& row : rows) {
    Reply r = s.client().send("POST", s.api("/api/test/ping"), row.body);
    EXPECT_EQ(r.status, row.status) << row.body;
    if (!row.code.empty()) {
      EXPECT_EQ(r.data()["code"], row.code) << row.body;
    }
  }
  Reply big = s.client().send("POST", s.api("/api/test/ping"), "{\"a\":\"" + std::string(1024 * 1024, 'x') + "\"}");
  EXPECT_EQ(big.status, 413);
  EXPECT_EQ(big.data()["message"], "请求内容超过 1MB 上限");
}

TEST(Pages, TermsAndPrivacyAreChinesePages) {
  Stand s;
  for (const char* path : {"/terms", "/privacy"}) {
    Reply r = s.client().send("GET", s.api(path));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.content_type, "text/html");
    EXPECT_NE(r.body.find(std::string(path) == "/terms" ? "用户协议" : "隐私政策"), std::string::npos);
  }
}

}  // namespace
}  // namespace vemo::cloud::testing
