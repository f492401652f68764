// Files over HTTP: the format list, upload credentials and their validation, confirmation, recognition
// that runs once, signed downloads, and what another tenant may reach.

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "bad_request.h"
#include "core/objstore.h"
#include "core/util.h"
#include "file_calls.h"
#include "lib/text/sha256.h"
#include "rendered_text.h"

namespace vemo::cloud::testing {
namespace {

TEST(Files, FormatsNameWhatIsReadAndWhatIsOnlyStored) {
  Stand s;
  Account a = s.account("f@example.cn");
  Reply r = main_call(s, a, "GET", "/files/formats");
  ASSERT_EQ(r.status, 200) << r.body;
  std::map<std::string, std::pair<std::string, std::string>> by_extension;
  json formats = r.data()["formats"];
  for (const auto& f : formats) {
    for (const auto& e : f["extensions"]) {
      by_extension[e.get<std::string>()] = {f["contentType"].get<std::string>(), f["extraction"].get<std::string>()};
    }
  }
  for (const char* readable : {"pdf", "png", "jpg", "jpeg", "tif", "tiff", "txt", "docx"}) {
    ASSERT_TRUE(by_extension.count(readable)) << readable;
    EXPECT_NE(by_extension[readable].second, "unsupported") << readable;
  }
  EXPECT_EQ(by_extension["jpg"].first, "image/jpeg");
  EXPECT_EQ(by_extension["tiff"].first, "image/tiff");
  EXPECT_EQ(by_extension["doc"].second, "unsupported");
}

class CredentialValidation : public ::testing::TestWithParam<BadRequest> {};

TEST_P(CredentialValidation, NamesTheKey) {
  Stand s;
  Account a = s.account("cv@example.cn");
  Reply r = main_call(s, a, "POST", "/files/upload-credential", GetParam().body);
  ASSERT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
  EXPECT_EQ(r.data()["field"], GetParam().field) << r.body;
}

INSTANTIATE_TEST_SUITE_P(
    Main, CredentialValidation,
    ::testing::Values(
        BadRequest{"SizeZero", {{"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"size", 0}}, "size"},
        BadRequest{"OneByteOver", {{"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"size", 20971521}}, "size"},
        BadRequest{"SizeAsText", {{"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"size", "10"}}, "size"},
        BadRequest{"NoSize", {{"filename", "a.pdf"}, {"contentType", "application/pdf"}}, "size"},
        BadRequest{"UnlistedType", {{"filename", "a.zip"}, {"contentType", "application/zip"}, {"size", 10}}, "contentType"},
        BadRequest{"NoType", {{"filename", "a.pdf"}, {"size", 10}}, "contentType"},
        BadRequest{"BlankName", {{"filename", "  "}, {"contentType", "application/pdf"}, {"size", 10}}, "filename"},
        BadRequest{"ShortDigest", {{"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"size", 10}, {"sha256", "abc"}}, "sha256"},
        BadRequest{"DigestNotHex", {{"filename", "a.pdf"}, {"contentType", "application/pdf"}, {"size", 10}, {"sha256", std::string(64, 'g')}}, "sha256"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Files, UploadedConfirmedAndDownloadedWithItsDigest) {
  Stand s;
  Account a = s.account("up@example.cn");
  std::string bytes = "%PDF-1.4\n" + std::string(5000, 'z');
  // The largest size and a recording's audio type are accepted.
  for (const json& body : {json{{"filename", "大.pdf"}, {"contentType", "application/pdf"}, {"size", 20971520}},
                           json{{"filename", "录音 1.m4a"}, {"contentType", "audio/mp4"}, {"size", 1}},
                           json{{"filename", "seg.webm"}, {"contentType", "audio/webm;codecs=opus"}, {"size", 9}}}) {
    EXPECT_EQ(main_call(s, a, "POST", "/files/upload-credential", body).status, 201) << body.dump();
  }

  Reply c = main_call(s, a, "POST", "/files/upload-credential",
                      {{"filename", "起诉状 (终稿).pdf"}, {"contentType", "application/pdf"}, {"size", bytes.size()}});
  ASSERT_EQ(c.status, 201) << c.body;
  json cred = c.data();
  std::string id = cred["file"]["id"];
  EXPECT_EQ(cred["upload"]["host"], s.server().store_url() + "/");
  EXPECT_EQ(cred["file"]["status"], "pending");

  // Nothing stored yet: no confirmation, no recognition, no download.
  Reply early = main_call(s, a, "POST", "/files/" + id + "/confirm");
  EXPECT_EQ(early.status, 409);
  EXPECT_EQ(early.data()["code"], "FILE_NOT_UPLOADED");
  EXPECT_EQ(main_call(s, a, "POST", "/files/" + id + "/ocr").status, 409);
  EXPECT_EQ(main_call(s, a, "GET", "/files/" + id + "/download-url").status, 409);

  Form form = form_of(cred["upload"], bytes);
  ASSERT_EQ(post_form(cred["upload"]["host"], form).status, 204);
  Reply confirmed = main_call(s, a, "POST", "/files/" + id + "/confirm");
  ASSERT_EQ(confirmed.status, 200) << confirmed.body;
  json f = confirmed.data();
  EXPECT_EQ(f["id"], id);
  EXPECT_EQ(f["filename"], "起诉状 (终稿).pdf");
  EXPECT_EQ(f["contentType"], "application/pdf");
  EXPECT_EQ(f["size"], bytes.size());
  EXPECT_EQ(f["sha256"], sha256_hex(bytes));
  EXPECT_EQ(f["status"], "confirmed");
  EXPECT_EQ(f["ocrStatus"], "pending");
  EXPECT_EQ(f["ocrError"], "");
  EXPECT_TRUE(f["extractedText"].is_null());
  EXPECT_EQ(main_call(s, a, "POST", "/files/" + id + "/confirm").data(), f);  // twice: the same record
  EXPECT_EQ(main_call(s, a, "GET", "/files/" + id).data(), f);

  Reply link = main_call(s, a, "GET", "/files/" + id + "/download-url");
  ASSERT_EQ(link.status, 200) << link.body;
  int64_t expires = *parse_iso_instant(link.data()["expiresAt"].get<std::string>());
  EXPECT_NEAR(static_cast<double>(expires - s.ctx().clock.now_ms()), 600000.0, 2000.0);
  Reply down = s.client().send("GET", link.data()["url"]);
  EXPECT_EQ(down.status, 200);
  EXPECT_EQ(down.body, bytes);
  s.ctx().clock.advance_ms(601 * 1000);
  EXPECT_EQ(s.client().send("GET", link.data()["url"]).status, 403);
}

// A credential's form posted a second time, before or after confirmation, never swaps the stored bytes.
TEST(Files, ACredentialStoresOnceAndStoredBytesAreNeverReplaced) {
  Stand s;
  Account a = s.account("once@example.cn");
  const std::string bytes = "借条原文";
  for (bool confirm_first : {false, true}) {
    Reply c = main_call(s, a, "POST", "/files/upload-credential",
                        {{"filename", "借条.txt"}, {"contentType", "text/plain"}, {"size", bytes.size()}});
    ASSERT_EQ(c.status, 201) << c.body;
    std::string id = c.data()["file"]["id"];
    ASSERT_EQ(post_form(c.data()["upload"]["host"], form_of(c.data()["upload"], bytes)).status, 204);
    if (confirm_first) {
      ASSERT_EQ(main_call(s, a, "POST", "/files/" + id + "/confirm").status, 200);
    }

    const std::string swapped = "借条伪造件";
    Reply again = post_form(c.data()["upload"]["host"], form_of(c.data()["upload"], swapped));
    EXPECT_EQ(again.status, 403) << again.body;

    Reply confirmed = main_call(s, a, "POST", "/files/" + id + "/confirm");
    ASSERT_EQ(confirmed.status, 200) << confirmed.body;
    EXPECT_EQ(confirmed.data()["sha256"], sha256_hex(bytes));
    Reply link = main_call(s, a, "GET", "/files/" + id + "/download-url");
    EXPECT_EQ(s.client().send("GET", link.data()["url"]).body, bytes) << "confirmed first: " << confirm_first;
  }
}

struct Declared {
  const char* name;
  int64_t size_delta;      // declared size minus the posted size
  std::string sha256;      // declared digest; empty declares none
  int status;
};
void PrintTo(const Declared& row, std::ostream* os) { *os << row.name; }

class DeclaredUpload : public ::testing::TestWithParam<Declared> {};

const std::string kPosted = "今借到人民币五万元整";

TEST_P(DeclaredUpload, ConfirmationChecksTheStoredBytes) {
  Stand s;
  Account a = s.account("declared@example.cn");
  json body = {{"filename", "借条.txt"},
               {"contentType", "text/plain"},
               {"size", static_cast<int64_t>(kPosted.size()) + GetParam().size_delta}};
  if (!GetParam().sha256.empty()) body["sha256"] = GetParam().sha256;
  Reply c = main_call(s, a, "POST", "/files/upload-credential", body);
  ASSERT_EQ(c.status, 201) << c.body;
  std::string id = c.data()["file"]["id"];
  ASSERT_EQ(post_form(c.data()["upload"]["host"], form_of(c.data()["upload"], kPosted)).status, 204);

  Reply confirmed = main_call(s, a, "POST", "/files/" + id + "/confirm");
  EXPECT_EQ(confirmed.status, GetParam().status) << confirmed.body;
  if (GetParam().status == 200) {
    EXPECT_EQ(confirmed.data()["status"], "confirmed");
  } else {
    EXPECT_EQ(confirmed.data()["code"], "FILE_MISMATCH");
    EXPECT_EQ(main_call(s, a, "GET", "/files/" + id).data()["status"], "pending");
    EXPECT_EQ(main_call(s, a, "GET", "/files/" + id + "/download-url").status, 409);
  }
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeclaredUpload,
    ::testing::Values(Declared{"SizeAsPosted", 0, "", 200},
                      Declared{"SizeLarger", 1, "", 409},
                      Declared{"SizeSmaller", -1, "", 409},
                      Declared{"DigestAsPosted", 0, sha256_hex(kPosted), 200},
                      Declared{"DigestInCapitals", 0, upper(sha256_hex(kPosted)), 200},
                      Declared{"DigestOfOtherBytes", 0, sha256_hex("别的内容"), 409}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Files, RecognitionRunsOnceAndACompletedFileIsNeverRecognisedAgain) {
  Stand s;
  Account a = s.account("ocr@example.cn");
  std::string id = upload_file(s, a, "说明.txt", "text/plain", "第一行\r\n借款五万元整。");
  Reply started = main_call(s, a, "POST", "/files/" + id + "/ocr");
  ASSERT_EQ(started.status, 200) << started.body;
  EXPECT_TRUE(started.data()["ocrStatus"] == "queued" || started.data()["ocrStatus"] == "processing" ||
              started.data()["ocrStatus"] == "completed")
      << started.body;
  json done = wait_until(s, a, "/files/" + id, recognition_over);
  ASSERT_EQ(done["ocrStatus"], "completed") << done.dump();
  EXPECT_EQ(done["extractedText"], "第一行\n借款五万元整。");
  EXPECT_EQ(done["ocrError"], "");

  s.ctx().clock.advance_ms(5000);
  Reply again = main_call(s, a, "POST", "/files/" + id + "/ocr");
  EXPECT_EQ(again.data(), done);  // unchanged: not even its update time moved
}

TEST(Files, ASecondRequestWhileRecognitionRunsStartsNothing) {
  Stand s;
  Account a = s.account("busy@example.cn");
  // Two pictures: while the first is recognised, the second waits in the queue.
  std::string first = upload_file(s, a, "一.png", "image/png", render_png({"第一张"}, {400, 200, 150, 20}));
  std::string second = upload_file(s, a, "二.png", "image/png", render_png({"第二张"}, {400, 200, 150, 20}));
  ASSERT_EQ(main_call(s, a, "POST", "/files/" + first + "/ocr").status, 200);
  Reply queued = main_call(s, a, "POST", "/files/" + second + "/ocr");
  ASSERT_EQ(queued.status, 200);
  EXPECT_EQ(queued.data()["ocrStatus"], "queued");
  s.ctx().clock.advance_ms(5000);
  Reply repeated = main_call(s, a, "POST", "/files/" + second + "/ocr");
  ASSERT_EQ(repeated.status, 200);
  // Still waiting: queued by the first request, not again by this one; or the worker has taken it up.
  if (repeated.data()["ocrStatus"] == "queued") EXPECT_EQ(repeated.data()["updatedAt"], queued.data()["updatedAt"]);
  else EXPECT_TRUE(repeated.data()["ocrStatus"] == "processing" || repeated.data()["ocrStatus"] == "completed");
  for (const std::string& id : {first, second}) {
    json done = wait_until(s, a, "/files/" + id, recognition_over);
    EXPECT_EQ(done["ocrStatus"], "completed") << done.dump();
  }
}

TEST(Files, AFailedRecognitionGivesTheChineseReasonAndMayRunAgain) {
  Stand s;
  Account a = s.account("fail@example.cn");
  std::string id = upload_file(s, a, "坏.png", "image/png", "\x89PNG\r\n\x1a\nbroken");
  ASSERT_EQ(main_call(s, a, "POST", "/files/" + id + "/ocr").status, 200);
  json failed = wait_until(s, a, "/files/" + id, recognition_over);
  EXPECT_EQ(failed["ocrStatus"], "failed");
  EXPECT_EQ(failed["ocrError"], "文件已损坏或无法读取");
  EXPECT_TRUE(failed["extractedText"].is_null());
  Reply retried = main_call(s, a, "POST", "/files/" + id + "/ocr");
  EXPECT_NE(retried.data()["ocrStatus"], "failed");
  EXPECT_EQ(wait_until(s, a, "/files/" + id, recognition_over)["ocrStatus"], "failed");
}

class FileTenancy : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(FileTenancy, AnotherTenantsFileIsNotFound) {
  Stand s;
  Account a = s.account("owner@example.cn");
  Account b = s.account("other@example.cn");
  std::string id = upload_file(s, a, "甲.txt", "text/plain", "甲的文件");
  Reply r = main_call(s, b, GetParam().first, "/files/" + id + GetParam().second);
  EXPECT_EQ(r.status, 404) << r.body;
  EXPECT_EQ(r.body.find("甲"), std::string::npos);
  EXPECT_EQ(s.call(GetParam().first, tenant_path(a.personal_tenant, "/files/" + id + GetParam().second), nullptr, b.token).status,
            403);
  EXPECT_EQ(main_call(s, a, "GET", "/files/" + id).data()["ocrStatus"], "pending");
}

INSTANTIATE_TEST_SUITE_P(Main, FileTenancy,
                         ::testing::Values(std::make_pair("GET", ""), std::make_pair("POST", "/confirm"),
                                           std::make_pair("POST", "/ocr"), std::make_pair("GET", "/download-url")));

}  // namespace
}  // namespace vemo::cloud::testing
