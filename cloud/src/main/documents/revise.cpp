#include "main/documents/revise.h"

#include <algorithm>
#include <regex>

#include "core/util.h"
#include "main/documents/sections.h"

namespace vemo::cloud::main::documents {

namespace {
const std::vector<std::string> kEnds = {"。", "！", "？", "；"};

// The sentences of a paragraph, each with its closing mark; a tail without one is a sentence too.
std::vector<std::string> sentences_of(const std::string& paragraph) {
  std::vector<std::string> out;
  size_t start = 0, at = 0;
  while (at < paragraph.size()) {
    bool ended = false;
    for (const std::string& end : kEnds) {
      if (paragraph.compare(at, end.size(), end) == 0) {
        at += end.size();
        out.push_back(paragraph.substr(start, at - start));
        start = at;
        ended = true;
        break;
      }
    }
    if (!ended) ++at;
  }
  if (start < paragraph.size() && !trim(paragraph.substr(start)).empty()) out.push_back(paragraph.substr(start));
  return out;
}

std::vector<std::string> paragraphs_of(const json& content) {
  std::vector<std::string> out;
  for (const std::string& line : content_lines(content)) {
    if (!trim(line).empty()) out.push_back(line);
  }
  return out;
}

// "2025年3月1日" or "2025-03-01" in a sentence, as a sortable YYYY-MM-DD; "" when it has none.
std::string date_in(const std::string& sentence) {
  static const std::regex kChinese("(\\d{4})年(\\d{1,2})月(\\d{1,2})日");
  static const std::regex kIso("(\\d{4})-(\\d{2})-(\\d{2})");
  std::smatch m;
  if (!std::regex_search(sentence, m, kChinese) && !std::regex_search(sentence, m, kIso)) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]));
  return buf;
}

json with_items(const std::vector<std::string>& items) { return {{"kind", "list"}, {"items", items}}; }

json with_text(const std::vector<std::string>& paragraphs) {
  std::string text;
  for (const std::string& p : paragraphs) text += (text.empty() ? "" : "\n") + p;
  return {{"kind", "prose"}, {"text", text}};
}

json shortened(const json& content) {
  std::vector<std::string> out;
  for (const std::string& p : paragraphs_of(content)) {
    auto s = sentences_of(p);
    if (!s.empty()) out.push_back(s.front());
  }
  return kind_of(content) == "list" ? with_items(out) : with_text(out);
}

// The dated sentences take the places of the dated sentences in date order; the others stay put.
json in_date_order(const json& content) {
  std::vector<std::vector<std::string>> paragraphs;
  std::vector<std::pair<std::string, std::string>> dated;  // date, sentence
  for (const std::string& p : paragraphs_of(content)) {
    paragraphs.push_back(sentences_of(p));
    for (const std::string& s : paragraphs.back()) {
      if (std::string d = date_in(s); !d.empty()) dated.push_back({d, s});
    }
  }
  std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  size_t next = 0;
  std::vector<std::string> out;
  for (auto& sentences : paragraphs) {
    std::string joined;
    for (std::string& s : sentences) joined += date_in(s).empty() ? s : dated[next++].second;
    out.push_back(joined);
  }
  return kind_of(content) == "list" ? with_items(out) : with_text(out);
}

// One item per paragraph; a single paragraph is split into its sentences.
json as_list(const json& content) {
  std::vector<std::string> paragraphs = paragraphs_of(content);
  if (paragraphs.size() == 1) paragraphs = sentences_of(paragraphs.front());
  return with_items(paragraphs);
}

json as_paragraph(const json& content) {
  std::string text;
  for (const std::string& item : paragraphs_of(content)) text += item;
  return with_text({text});
}

bool says(const std::string& instruction, const char* word) { return instruction.find(word) != std::string::npos; }
}  // namespace

json revised_content(const json& current, const std::string& instruction, const json& rebuilt) {
  std::string kind = kind_of(current);
  bool lines = kind == "prose" || kind == "list";
  if (lines && says(instruction, "精简")) return shortened(current);
  if (lines && says(instruction, "按时间顺序")) return in_date_order(current);
  if (kind == "prose" && says(instruction, "分条")) return as_list(current);
  if (kind == "list" && says(instruction, "合并成段")) return as_paragraph(current);
  return rebuilt;
}

}  // namespace vemo::cloud::main::documents
