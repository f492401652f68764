// The object store: form posts under a signed policy, XML failures, the size limit, signed GET URLs,
// and files served from folders (the web client, the update manifest) that never leave their folder.

#include <gtest/gtest.h>

#include <fstream>

#include "core/objstore.h"
#include "harness.h"
#include "lib/text/sha256.h"
#include "store_calls.h"

namespace vemo::cloud::testing {
namespace {

TEST(ObjectStore, SignedPostThenSignedDownload) {
  Stand s;
  ObjectStore& store = *s.ctx().store;
  std::string id = new_uuid();
  json cred = store.credential(id, "application/pdf");
  EXPECT_EQ(cred["host"], s.server().store_url() + "/");
  std::string bytes = "%PDF-1.7\n" + std::string(1000, '\x01') + "\xff\xfe";
  Reply up = post_form(cred["host"], form_of(cred, bytes));
  ASSERT_EQ(up.status, 204) << up.body;

  std::string url = store.signed_url(id, 60);
  Reply down = s.client().send("GET", url);
  ASSERT_EQ(down.status, 200);
  EXPECT_EQ(down.body, bytes);
  EXPECT_EQ(down.content_type, "application/pdf");

  // One character of the signature, or of the id, altered: refused.
  std::string sig_altered = url;
  char& last = sig_altered.back();
  last = last == 'A' ? 'B' : 'A';
  std::string id_altered = url;
  size_t at = id_altered.find(id) + 3;
  id_altered[at] = id_altered[at] == 'a' ? 'b' : 'a';
  for (const auto& bad : {sig_altered, id_altered}) {
    Reply r = s.client().send("GET", bad);
    EXPECT_EQ(r.status, 403) << bad;
    EXPECT_EQ(r.content_type, "application/xml");
    EXPECT_FALSE(xml_message_of(r).empty()) << r.body;
  }
  s.ctx().clock.advance_ms(61 * 1000);
  Reply expired = s.client().send("GET", url);
  EXPECT_EQ(expired.status, 403);
  EXPECT_EQ(xml_message_of(expired), "下载链接已过期");
}

TEST(ObjectStore, RecordsTheDigestOfTheStoredBytes) {
  Stand s;
  std::string id = new_uuid();
  json cred = s.ctx().store->credential(id, "application/pdf");
  std::string bytes = "%PDF-1.4\n" + std::string(70000, '\x07');
  ASSERT_EQ(post_form(cred["host"], form_of(cred, bytes)).status, 204);
  EXPECT_EQ(s.ctx().store->find(id)->sha256, sha256_hex(bytes));
}

TEST(ObjectStore, ThePageOfTheApiOriginMayReadItsAnswers) {
  Stand s;
  const std::string page = s.server().api_url();
  std::string id = new_uuid();
  json cred = s.ctx().store->credential(id, "application/pdf");
  Form form = form_of(cred, "bytes");
  form.origin = page;
  Reply up = post_form(cred["host"], form);
  ASSERT_EQ(up.status, 204) << up.body;
  EXPECT_EQ(up.header("Access-Control-Allow-Origin"), page);

  // A refusal too, so the page can show its message.
  Form late = form_of(s.ctx().store->credential(new_uuid(), "application/pdf", 1), "bytes");
  late.origin = page;
  s.ctx().clock.advance_ms(2000);
  Reply refused = post_form(cred["host"], late);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.header("Access-Control-Allow-Origin"), page);

  std::string url = s.ctx().store->signed_url(id, 60);
  Reply down = s.client().send("GET", url, {}, {{"Origin", page}});
  EXPECT_EQ(down.status, 200);
  EXPECT_EQ(down.header("Access-Control-Allow-Origin"), page);

  // Another page, or none: no permission.
  for (const std::string& other : {std::string("http://127.0.0.1:1"), std::string("null"), page + "/"}) {
    Reply r = s.client().send("GET", url, {}, {{"Origin", other}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "") << other;
  }
  EXPECT_EQ(s.client().send("GET", url).header("Access-Control-Allow-Origin"), "");
}

struct RefusalRow {
  const char* name;
  std::function<Reply(Stand&)> post;
  int status;
  const char* message;
};
// Shown by ctest as the row name instead of a dump of its bytes.
void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }

class StoreRefusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(StoreRefusals, AnswerXmlWithAMessage) {
  Stand s;
  Reply r = GetParam().post(s);
  EXPECT_EQ(r.status, GetParam().status) << r.body;
  EXPECT_EQ(r.content_type, "application/xml");
  EXPECT_EQ(xml_message_of(r), GetParam().message) << r.body;
  EXPECT_TRUE(std::filesystem::is_empty(s.dir() / "data" / "objects"));
}

Reply post_fresh(Stand& s, const std::string& file, const std::function<void(Form&)>& spoil = {}, int64_t ttl = 900) {
  json cred = s.ctx().store->credential(new_uuid(), "application/pdf", ttl);
  Form f = form_of(cred, file);
  if (spoil) spoil(f);
  return post_form(cred["host"], f);
}

INSTANTIATE_TEST_SUITE_P(
    ObjectStore, StoreRefusals,
    ::testing::Values(
        RefusalRow{"ExpiredPolicy",
                   [](Stand& s) {
                     json cred = s.ctx().store->credential(new_uuid(), "application/pdf", 1);
                     s.ctx().clock.advance_ms(2000);
                     return post_form(cred["host"], form_of(cred, "data"));
                   },
                   403, "上传凭证已过期"},
        RefusalRow{"OneByteOverTheLimit",
                   [](Stand& s) { return post_fresh(s, std::string(ObjectStore::kMaxBytes + 1, 'x')); }, 400,
                   "文件超过 20MB 上限"},
        RefusalRow{"AlteredSignature",
                   [](Stand& s) {
                     return post_fresh(s, "data", [](Form& f) {
                       for (auto& [k, v] : f.fields) {
                         if (k == "signature") v[0] = v[0] == 'A' ? 'B' : 'A';
                       }
                     });
                   },
                   403, "上传凭证签名无效"},
        RefusalRow{"AnotherKey",
                   [](Stand& s) {
                     return post_fresh(s, "data", [](Form& f) {
                       for (auto& [k, v] : f.fields) {
                         if (k == "key") v = new_uuid();
                       }
                     });
                   },
                   403, "上传凭证与对象不符"},
        RefusalRow{"FileNotLast", [](Stand& s) { return post_fresh(s, "data", [](Form& f) { f.file_last = false; }); }, 400,
                   "file 字段必须是表单的最后一项"},
        RefusalRow{"NoPolicy",
                   [](Stand& s) {
                     return post_fresh(s, "data", [](Form& f) {
                       std::erase_if(f.fields, [](const auto& kv) { return kv.first == "policy"; });
                     });
                   },
                   403, "上传凭证不完整"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectStore, ExactlyTheLimitIsAccepted) {
  Stand s;
  std::string id = new_uuid();
  json cred = s.ctx().store->credential(id, "application/pdf");
  Reply r = post_form(cred["host"], form_of(cred, std::string(ObjectStore::kMaxBytes, 'x')));
  EXPECT_EQ(r.status, 204) << r.body;
  EXPECT_EQ(s.ctx().store->find(id)->size, ObjectStore::kMaxBytes);
}

TEST(ObjectStore, PartialUploadsLeftByACrashAreSweptAtStart) {
  TempDir dir;
  const auto objects = dir.path() / "objects";
  std::filesystem::create_directories(objects);
  const std::string stored = new_uuid();
  const std::string cut_short = new_uuid() + ".part";
  const std::string rewrite_cut_short = stored + ".part";
  for (const auto& name : {stored, cut_short, rewrite_cut_short}) std::ofstream(objects / name) << "bytes";

  Options options;
  options.data_dir = dir.path();
  Server server(options, ServiceTable{});
  EXPECT_TRUE(std::filesystem::exists(objects / stored));
  EXPECT_FALSE(std::filesystem::exists(objects / cut_short));
  EXPECT_FALSE(std::filesystem::exists(objects / rewrite_cut_short));
}

TEST(ObjectStore, OversizedRequestIsRefusedFromItsLength) {
  Stand s;
  std::string answer = raw_http(s.server().store_url(),
                                "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                                "Content-Length: 40000000\r\nConnection: close\r\n\r\n" +
                                    std::string(40000000, 'x'));
  EXPECT_EQ(status_of(answer), 413);
  EXPECT_NE(answer.find("<Message>文件超过 20MB 上限</Message>"), std::string::npos);
}

TEST(Files, DotSegmentsAndLinksNeverLeaveTheirFolder) {
  TempDir outside;
  {
    std::ofstream(outside.path() / "secret.txt") << "TOP-SECRET";
  }
  Stand s([&](Server& server) {
    auto web = server.context().options.data_dir.parent_path() / "web";
    std::filesystem::create_directories(web / "assets");
    std::ofstream(web / "index.html") << "<!doctype html><title>维墨</title>";
    std::ofstream(web / "assets" / "app.js") << "console.log(1)";
    std::filesystem::create_symlink(outside.path() / "secret.txt", web / "leak.txt");
    server.context().options.web_dir = web;
    auto desktop = server.context().options.data_dir / "desktop";
    std::filesystem::create_directories(desktop);
    std::ofstream(desktop / "latest.json") << R"({"version":"0.1.2"})";
  });
  EXPECT_EQ(s.client().send("GET", s.api("/")).body, "<!doctype html><title>维墨</title>");
  EXPECT_EQ(s.client().send("GET", s.api("/assets/app.js")).content_type, "text/javascript");
  Reply manifest = s.client().send("GET", s.server().store_url() + "/desktop/latest.json");
  EXPECT_EQ(manifest.status, 200);
  EXPECT_EQ(manifest.data()["version"], "0.1.2");

  const std::string api = s.server().api_url();
  const std::string store = s.server().store_url();
  const std::pair<std::string, std::string> refused[] = {
      {api, "/../secret.txt"},
      {api, "/assets/../../secret.txt"},
      {api, "/%2e%2e/secret.txt"},
      {api, "/assets/%2E%2E/%2e%2e/secret.txt"},
      {api, "/assets%2F..%2F..%2Fsecret.txt"},
      {api, "/leak.txt"},
      {api, "/api/../leak.txt"},
      {store, "/desktop/..%2Fsecret.key"},
      {store, "/desktop/%2e%2e"},
      {store, "/desktop/../secret.key"},
      {store, "/objects/..%2Fsecret.key?expires=9999999999&signature=x"},
  };
  for (const auto& [origin, path] : refused) {
    std::string answer = raw_http(origin, "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    int status = status_of(answer);
    EXPECT_GE(status, 400) << path;
    EXPECT_LT(status, 500) << path;
    EXPECT_EQ(answer.find("TOP-SECRET"), std::string::npos) << path;
  }
  // The signing key itself is never served.
  EXPECT_EQ(s.client().send("GET", store + "/desktop/secret.key").status, 404);
}

TEST(Files, ManifestIsNotFoundWhenAbsent) {
  Stand s;
  Reply r = s.client().send("GET", s.server().store_url() + "/desktop/latest.json");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.content_type, "application/xml");
}

}  // namespace
}  // namespace vemo::cloud::testing
