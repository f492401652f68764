#include <gtest/gtest.h>

#include "fixture.h"
#include "lib/text/sha256.h"
#include "scanner/scanner.h"

namespace {

using namespace vemo::scanner;
using vemo::testing::TempTree;

using vemo::sha256_hex;

TEST(ListCaseFiles, RelativePathsIdsTypesSizesAndByteOrder) {
  TempTree t;
  t.file("案/b.pdf", 0);
  t.file("案/a/z.pdf", 7);
  t.file("案/A.pdf", 5368709121ull);  // sparse, above 4 GiB
  t.file("案/证据/合同.PDF", 12);
  t.file("案/a\\b.md", 1);
  t.file("案/忽略.exe", 1);
  t.mtime("案/b.pdf", 1700000000);
  t.mtime("案/a/z.pdf", -100);
  auto r = list_case_files(t.path("案"));
  ASSERT_TRUE(r.ok()) << r.error();
  struct Row {
    std::string relative, name, mime, size;
    std::optional<std::uint64_t> modified;
  };
  std::vector<std::string> rel;
  for (const auto& f : *r) {
    rel.push_back(f.relativePath);
    EXPECT_EQ(f.clientFileId, sha256_hex(f.relativePath));
  }
  EXPECT_EQ(rel, (std::vector<std::string>{"A.pdf", "a/z.pdf", "a\\b.md", "b.pdf", "证据/合同.PDF"}));
  const auto& list = *r;
  EXPECT_EQ(list[0].sizeBytes, 5368709121ull);
  EXPECT_EQ(list[1].name, "z.pdf");
  EXPECT_FALSE(list[1].modifiedAt.has_value());
  EXPECT_EQ(list[2].name, "a\\b.md");
  EXPECT_EQ(list[2].mimeType, "text/markdown");
  EXPECT_EQ(list[3].sizeBytes, 0u);
  EXPECT_EQ(list[3].modifiedAt, 1700000000u);
  EXPECT_EQ(list[4].name, "合同.PDF");
  EXPECT_EQ(list[4].mimeType, "application/pdf");
  EXPECT_EQ(list[4].clientFileId, sha256_hex("证据/合同.PDF"));
  EXPECT_EQ(vemo::to_json_text(nlohmann::ordered_json(list[3])),
            R"({"clientFileId":")" + sha256_hex("b.pdf") +
                R"(","name":"b.pdf","relativePath":"b.pdf","mimeType":"application/pdf","sizeBytes":"0","modifiedAt":1700000000})");
}

TEST(ListCaseFiles, EveryAcceptedExtensionHasItsMediaType) {
  TempTree t;
  const std::vector<std::pair<std::string, std::string>> types{
      {"pdf", "application/pdf"},
      {"doc", "application/msword"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"xls", "application/vnd.ms-excel"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"ppt", "application/vnd.ms-powerpoint"},
      {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      {"txt", "text/plain"},
      {"md", "text/markdown"},
      {"JPG", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"png", "image/png"},
      {"heic", "image/heic"},
      {"Zip", "application/zip"}};
  for (const auto& [ext, type] : types) t.file("案/f." + ext);
  auto r = list_case_files(t.path("案"));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), types.size());
  for (const auto& f : *r) {
    const std::string ext = f.name.substr(2);
    const auto it = std::find_if(types.begin(), types.end(), [&](const auto& p) { return p.first == ext; });
    ASSERT_NE(it, types.end()) << f.name;
    EXPECT_EQ(f.mimeType, it->second) << f.name;
  }
}

TEST(ListCaseFiles, SameFilesAsTheScanCounts) {
  TempTree t;
  for (const char* f : {"1/2/3/4/5/six.pdf", "1/2/3/4/5/6/seven.pdf", ".svn/x.pdf", "node_modules/y.pdf", "a.pdf",
                        "b.txt", "c.bin", "临时文件/z.pdf"}) {
    t.file(std::string("甲某诉乙某案/") + f);
  }
  auto listed = list_case_files(t.path("甲某诉乙某案"));
  auto scanned = scan_case_root(t.path("甲某诉乙某案"));
  ASSERT_TRUE(listed.ok());
  ASSERT_TRUE(scanned.ok());
  ASSERT_EQ(scanned->candidates.size(), 1u);
  EXPECT_EQ(listed->size(), scanned->candidates[0].fileCount);
  std::vector<std::string> rel;
  for (const auto& f : *listed) rel.push_back(f.relativePath);
  EXPECT_EQ(rel, (std::vector<std::string>{"1/2/3/4/5/six.pdf", "a.pdf", "b.txt"}));
}

TEST(ListCaseFiles, NotAFolderFails) {
  TempTree t;
  t.file("文件.pdf");
  t.dir("空");
  const std::string message = "案件源文件夹不存在，无法同步文件清单。";
  for (const std::string& p : {t.path("文件.pdf"), t.path("没有"), t.path("文件.pdf/x"), t.path("空") + std::string("\0", 1)}) {
    auto r = list_case_files(p);
    ASSERT_FALSE(r.ok()) << p;
    EXPECT_EQ(r.error(), message);
  }
  auto empty = list_case_files(t.path("空"));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

}  // namespace
