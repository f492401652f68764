#include "lib/records.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using vemo::CandidateStatus;
using vemo::CaseCandidate;

std::string write(const ordered_json& v) { return vemo::to_json_text(v); }

// ---- Writers ----

TEST(RecordWriters, CandidateKeysInOrderWithExplicitNulls) {
  CaseCandidate c;
  c.id = "6f1c2a34-5b6d-4e7f-8a9b-0c1d2e3f4a5b";
  c.sourcePath = "/案件/资料";
  c.folderName = "资料";
  c.suggestedName = "资料";
  c.role = "待确认";
  c.stage = "材料整理";
  c.fileCount = 1;
  c.totalBytes = 18446744073709551615ull;
  c.confidence = 28;
  c.status = CandidateStatus::excluded;
  c.selected = false;
  c.sampleFiles = {"照片.jpg"};
  c.reasons = {"仅根据目录结构识别，建议人工确认"};
  EXPECT_EQ(write(c),
            R"({"id":"6f1c2a34-5b6d-4e7f-8a9b-0c1d2e3f4a5b","sourcePath":"/案件/资料","folderName":"资料",)"
            R"("suggestedName":"资料","caseNumber":null,"role":"待确认","stage":"材料整理","fileCount":1,)"
            R"("totalBytes":18446744073709551615,"latestModified":null,"confidence":28,"status":"excluded",)"
            R"("selected":false,"sampleFiles":["照片.jpg"],"reasons":["仅根据目录结构识别，建议人工确认"]})");

  c.caseNumber = "（2023）京0105民初123号";
  c.latestModified = 1700000000;
  c.confidence = 96;
  c.status = CandidateStatus::ready;
  c.selected = true;
  const auto j = ordered_json(c);
  EXPECT_EQ(j["caseNumber"], "（2023）京0105民初123号");
  EXPECT_EQ(j["latestModified"], 1700000000u);
  EXPECT_EQ(write(j["status"]), R"("ready")");
  EXPECT_EQ(write(j["selected"]), "true");
}

TEST(RecordWriters, LocalCaseUnboundAndBound) {
  vemo::LocalCase c{"id-1", "甲某诉乙某", "原告代理", "", "/cases/甲", 3, std::nullopt, 1700000001,
                    std::nullopt, "pending"};
  EXPECT_EQ(write(c),
            R"({"id":"id-1","name":"甲某诉乙某","role":"原告代理","stage":"","sourcePath":"/cases/甲",)"
            R"("fileCount":3,"latestModified":null,"createdAt":1700000001,"cloudCaseId":null,"syncStatus":"pending"})");
  c.cloudCaseId = "m-9";
  c.syncStatus = "synced";
  c.latestModified = 5;
  EXPECT_EQ(write(c),
            R"({"id":"id-1","name":"甲某诉乙某","role":"原告代理","stage":"","sourcePath":"/cases/甲",)"
            R"("fileCount":3,"latestModified":5,"createdAt":1700000001,"cloudCaseId":"m-9","syncStatus":"synced"})");
}

TEST(RecordWriters, CaseFileSizesAreDecimalTexts) {
  vemo::CaseFile empty{"ab", "空.txt", "证据/空.txt", "text/plain", 0, std::nullopt};
  EXPECT_EQ(write(empty),
            R"({"clientFileId":"ab","name":"空.txt","relativePath":"证据/空.txt","mimeType":"text/plain",)"
            R"("sizeBytes":"0","modifiedAt":null})");
  vemo::CaseFile big{"cd", "卷宗.zip", "卷宗.zip", std::nullopt, 5368709121ull, 1};
  EXPECT_EQ(write(big),
            R"({"clientFileId":"cd","name":"卷宗.zip","relativePath":"卷宗.zip","mimeType":null,)"
            R"("sizeBytes":"5368709121","modifiedAt":1})");
}

TEST(RecordWriters, ResultsKeepEmptyLists) {
  EXPECT_EQ(write(vemo::ScanResult{"C:/x/", 4, 0, 12, {}}),
            R"({"rootPath":"C:/x/","scannedFolders":4,"scannedFiles":0,"elapsedMs":12,"candidates":[]})");
  EXPECT_EQ(write(vemo::CreateCasesResult{1, 2, 3, {}}), R"({"created":1,"updated":2,"skipped":3,"cases":[]})");
  EXPECT_EQ(write(vemo::CloudCaseBinding{"l", "c"}), R"({"localCaseId":"l","cloudCaseId":"c"})");
  EXPECT_EQ(write(ordered_json(std::vector<vemo::CloudCaseBinding>{{"a", "b"}, {"c", "d"}})),
            R"([{"localCaseId":"a","cloudCaseId":"b"},{"localCaseId":"c","cloudCaseId":"d"}])");
}

TEST(RecordWriters, EscapesOnlyWhatJsonRequiresAndReplacesBadUtf8) {
  vemo::CaseFile f{"x", "a\"b\\c\n\x01\xFF名.pdf", "d/\xC0\xAF.pdf", std::nullopt, 1, std::nullopt};
  const std::string out = write(f);
  EXPECT_NE(out.find(R"("name":"a\"b\\c\n\u0001)" "\xEF\xBF\xBD" "名.pdf\""), std::string::npos) << out;
  EXPECT_NE(out.find(R"("relativePath":"d/)" "\xEF\xBF\xBD\xEF\xBF\xBD" ".pdf\""), std::string::npos) << out;
  // A plain dump of the value must not throw either: the writer already holds valid UTF-8.
  EXPECT_NO_THROW((void)ordered_json(f).dump());
}

// ---- Readers ----

json base_candidate() {
  return json::parse(R"({"id":"i","sourcePath":"/a","folderName":"a","suggestedName":"a","caseNumber":null,
    "role":"待确认","stage":"","fileCount":28,"totalBytes":0,"latestModified":null,"confidence":50,
    "status":"review","selected":true,"sampleFiles":["x.pdf"],"reasons":[]})");
}

struct ReadCase {
  const char* name;
  std::function<json()> arg;
  bool ok;
  std::string reason;  // a part of the failure reason
};

json with(const char* key, json value) {
  json c = base_candidate();
  c[key] = std::move(value);
  return json::array({c});
}

json without(const char* key) {
  json c = base_candidate();
  c.erase(key);
  return json::array({c});
}

json as_array(std::size_t n) {
  json a = json::array({"i", "/a", "a", "a", nullptr, "r", "s", 1, 2, nullptr, 3, "ready", false, json::array(),
                        json::array()});
  while (a.size() > n) a.erase(a.size() - 1);
  while (a.size() < n) a.push_back(nullptr);
  return json::array({a});
}

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class CandidatesReader : public testing::TestWithParam<ReadCase> {};

TEST_P(CandidatesReader, AcceptsOrRejectsWithReason) {
  const auto& c = GetParam();
  const auto r = vemo::decode_candidates_arg(c.arg());
  ASSERT_EQ(r.ok(), c.ok) << (r.ok() ? std::string("accepted") : r.error());
  if (!c.ok) {
    EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CandidatesReader,
    testing::Values(
        ReadCase{"empty_list", [] { return json::array(); }, true, ""},
        ReadCase{"not_an_array", [] { return base_candidate(); }, false, "应为数组"},
        ReadCase{"null_argument", [] { return json(nullptr); }, false, "null"},
        ReadCase{"element_is_a_string", [] { return json::array({"x"}); }, false, "字符串 \"x\""},
        ReadCase{"missing_source_path", [] { return without("sourcePath"); }, false, "缺少字段 `sourcePath`"},
        ReadCase{"missing_selected", [] { return without("selected"); }, false, "缺少字段 `selected`"},
        ReadCase{"absent_optionals", [] { json c = base_candidate(); c.erase("caseNumber");
                   c.erase("latestModified"); return json::array({c}); }, true, ""},
        ReadCase{"extra_key_ignored", [] { return with("isDuplicate", json::object({{"x", 1}})); }, true, ""},
        ReadCase{"confidence_255", [] { return with("confidence", 255); }, true, ""},
        ReadCase{"confidence_256", [] { return with("confidence", 256); }, false, "整数 256"},
        ReadCase{"confidence_negative", [] { return with("confidence", -1); }, false, "整数 -1"},
        ReadCase{"file_count_fraction", [] { return with("fileCount", 28.0); }, false, "浮点数 28.0"},
        ReadCase{"file_count_exponent", [] { return json::array({json::parse(R"({"id":"i","sourcePath":"/a",
                   "folderName":"a","suggestedName":"a","role":"r","stage":"s","fileCount":2e1,"totalBytes":0,
                   "confidence":0,"status":"ready","selected":true,"sampleFiles":[],"reasons":[]})")}); },
                 false, "fileCount"},
        ReadCase{"total_bytes_max", [] { return with("totalBytes", 18446744073709551615ull); }, true, ""},
        ReadCase{"total_bytes_negative", [] { return with("totalBytes", -5); }, false, "整数 -5"},
        ReadCase{"latest_modified_text", [] { return with("latestModified", "1"); }, false, "latestModified"},
        ReadCase{"source_path_number", [] { return with("sourcePath", 7); }, false, "整数 7"},
        ReadCase{"source_path_null", [] { return with("sourcePath", nullptr); }, false, "sourcePath"},
        ReadCase{"case_number_number", [] { return with("caseNumber", 5); }, false, "caseNumber"},
        ReadCase{"empty_stage", [] { return with("stage", ""); }, true, ""},
        ReadCase{"selected_as_number", [] { return with("selected", 1); }, false, "selected"},
        ReadCase{"samples_with_number", [] { return with("sampleFiles", json::array({"a", 2})); }, false,
                 "第 2 个元素"},
        ReadCase{"status_capitalised", [] { return with("status", "Review"); }, false,
                 "\"ready\"、\"review\"、\"excluded\""},
        ReadCase{"status_letter_added", [] { return with("status", "reviews"); }, false, "reviews"},
        ReadCase{"status_object_form", [] { return with("status", json::object({{"excluded", nullptr}})); }, true,
                 ""},
        ReadCase{"status_object_with_value", [] { return with("status", json::object({{"ready", 1}})); }, false,
                 "status"},
        ReadCase{"status_object_two_keys",
                 [] { return with("status", json::object({{"ready", nullptr}, {"review", nullptr}})); }, false,
                 "status"},
        ReadCase{"array_of_15", [] { return as_array(15); }, true, ""},
        ReadCase{"array_of_14", [] { return as_array(14); }, false, "struct CaseCandidate with 15 elements"},
        ReadCase{"array_of_16", [] { return as_array(16); }, false, "更少"},
        ReadCase{"second_element_bad", [] { json a = with("confidence", 1); a.push_back(42); return a; }, false,
                 "第 2 项"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CandidatesReaderValues, OptionalsAbsentEqualNullAndArrayFormReadsByPosition) {
  json absent = base_candidate();
  absent.erase("caseNumber");
  absent.erase("latestModified");
  json full = base_candidate();
  full["caseNumber"] = "（2023）京01民初8号";
  full["latestModified"] = 1700000000;
  full["status"] = json::object({{"excluded", nullptr}});
  const auto r = vemo::decode_candidates_arg(json::array({absent, full, as_array(15)[0]}));
  ASSERT_TRUE(r.ok()) << r.error();
  const auto& list = *r;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FALSE(list[0].caseNumber.has_value());
  EXPECT_FALSE(list[0].latestModified.has_value());
  EXPECT_EQ(list[0].fileCount, 28u);
  EXPECT_EQ(list[0].status, CandidateStatus::review);
  EXPECT_EQ(list[0].sampleFiles, std::vector<std::string>{"x.pdf"});
  EXPECT_EQ(list[1].caseNumber, "（2023）京01民初8号");
  EXPECT_EQ(list[1].latestModified, 1700000000u);
  EXPECT_EQ(list[1].status, CandidateStatus::excluded);
  EXPECT_EQ(list[2].id, "i");
  EXPECT_EQ(list[2].sourcePath, "/a");
  EXPECT_FALSE(list[2].caseNumber.has_value());
  EXPECT_EQ(list[2].fileCount, 1u);
  EXPECT_EQ(list[2].totalBytes, 2u);
  EXPECT_FALSE(list[2].latestModified.has_value());
  EXPECT_EQ(list[2].confidence, 3);
  EXPECT_EQ(list[2].status, CandidateStatus::ready);
  EXPECT_FALSE(list[2].selected);
}

TEST(CandidatesReaderValues, RepeatedKeyKeepsItsLaterValue) {
  const auto arg = json::parse(R"([{"id":"i","sourcePath":"/first","sourcePath":"/second","folderName":"a",
    "suggestedName":"a","role":"r","stage":"s","fileCount":1,"totalBytes":1,"confidence":256,"confidence":7,
    "status":"ready","selected":true,"sampleFiles":[],"reasons":[]}])");
  const auto r = vemo::decode_candidates_arg(arg);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ((*r)[0].sourcePath, "/second");
  EXPECT_EQ((*r)[0].confidence, 7);
}

class BindingsReader : public testing::TestWithParam<ReadCase> {};

TEST_P(BindingsReader, AcceptsOrRejectsWithReason) {
  const auto& c = GetParam();
  const auto r = vemo::decode_bindings_arg(c.arg());
  ASSERT_EQ(r.ok(), c.ok) << (r.ok() ? std::string("accepted") : r.error());
  if (!c.ok) {
    EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BindingsReader,
    testing::Values(
        ReadCase{"object", [] { return json::parse(R"([{"localCaseId":"l","cloudCaseId":"c","x":1}])"); }, true, ""},
        ReadCase{"pair", [] { return json::parse(R"([["l","c"]])"); }, true, ""},
        ReadCase{"one_text", [] { return json::parse(R"([["l"]])"); }, false,
                 "struct CloudCaseBinding with 2 elements"},
        ReadCase{"three_texts", [] { return json::parse(R"([["l","c","x"]])"); }, false, "元素个数无效：3"},
        ReadCase{"missing_cloud_id", [] { return json::parse(R"([{"localCaseId":"l"}])"); }, false,
                 "缺少字段 `cloudCaseId`"},
        ReadCase{"snake_case_key", [] { return json::parse(R"([{"local_case_id":"l","cloudCaseId":"c"}])"); }, false,
                 "缺少字段 `localCaseId`"},
        ReadCase{"number_id", [] { return json::parse(R"([{"localCaseId":"l","cloudCaseId":12}])"); }, false,
                 "整数 12"},
        ReadCase{"object_argument", [] { return json::parse(R"({"localCaseId":"l","cloudCaseId":"c"})"); }, false,
                 "对象"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BindingsReaderValues, PairReadsLocalThenCloud) {
  const auto r = vemo::decode_bindings_arg(json::parse(R"([["local-1","cloud-1"],{"cloudCaseId":"c2","localCaseId":"l2"}])"));
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r->size(), 2u);
  EXPECT_EQ((*r)[0].localCaseId, "local-1");
  EXPECT_EQ((*r)[0].cloudCaseId, "cloud-1");
  EXPECT_EQ((*r)[1].localCaseId, "l2");
  EXPECT_EQ((*r)[1].cloudCaseId, "c2");
}

}  // namespace
