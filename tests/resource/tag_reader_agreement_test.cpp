// The hand-written reader accepts and rejects exactly what the defining patterns do: on a table of
// documents, and on thousands of randomly damaged ones (run under the sanitizers, this also shows
// that damaged input never reads out of bounds).
#include <gtest/gtest.h>

#include <random>

#include "markup_dump.h"
#include "recording_console.h"
#include "regex_tag_reader.h"
#include "resource/tag_reader.h"

namespace pelka::resource {
namespace {

using testing::Dump;
using testing::RecordingConsole;
using testing::RegexTagReader;

// What a reader made of a document: the tree and the messages, or "Tag Error".
std::string ReadByHand(const std::string& text) {
  // A fresh console for each call keeps alerts from one document out of the next. The alerts are
  // appended after the dump or after "Tag Error", so different messages count as a disagreement
  // just as a different tree does.
  RecordingConsole console;
  TagReader reader(console);
  std::string result;
  try {
    result = Dump(*reader.ReadTagDocument(text));
  } catch (const TagError&) {
    result = "Tag Error";
  }
  for (const std::string& alert : console.Alerts())
    result += "\n" + alert;
  return result;
}

// Mirrors ReadByHand. The pattern reader keeps its alerts on itself and refuses with NoTag, which
// is mapped to the same "Tag Error" text so that both results compare as plain strings.
std::string ReadByPatterns(const std::string& text) {
  RegexTagReader reader;
  std::string result;
  try {
    result = Dump(*reader.ReadTagDocument(text));
  } catch (const RegexTagReader::NoTag&) {
    result = "Tag Error";
  }
  for (const std::string& alert : reader.alerts)
    result += "\n" + alert;
  return result;
}

// Built once and shared by both tests. Together the seeds cover a full resource tree with CRLF, a
// mismatched closing name, leaf tags with and without their closing tag, odd quoting, comments and
// text around tags, truncated nesting, and stray closing tags.
const std::vector<std::string>& SeedDocuments() {
  static const std::vector<std::string> seeds = {
      "<resourcelist name=\"root\">\r\n"
      " <resourcelist name=\"usrglobal\">\r\n"
      "  <globalvalue name=\"$score\" value=\"0\"/>\r\n"
      " </resourcelist>\r\n"
      " <classlist name=\"classes\">\r\n"
      "  <classlist name=\"lang\">\r\n"
      "   <class name=\"Object\" src=\"kernel\\lang\\Object.pelka\"/>\r\n"
      "  </classlist>\r\n"
      " </classlist>\r\n"
      " <link src=\"sub.pelkares\">\r\n"
      " <param name=\"title\" value=\"%2522A%2522 &amp; %253cB%253e\"/>\r\n"
      " <Ranking name=\"r\" browserURL=\"http://x/?a=1&b=2\"/>\r\n"
      "</resourcelist>\r\n",
      "<a x=\"1\" y=\"2\"/>",
      "<a><b/></c>",
      "<list><globalvalue name=\"$x\" value=\"0\"><b/></list>",
      "<list><class src=\"a\"></class><b/></list>",
      "<a y=3 z='4' w=\"5\" =\"\" b-c=\"6\"/>",
      "junk <a>\r\n<!-- note --> <b v=\"%253c\"/> text </a> tail",
      "<a><b><c x=\"\x83\x5c\x81\x40\"></c></b>",
      "</x> <y/> <<<z>>",
  };
  return seeds;
}

TEST(TagReaderAgreement, SeedDocuments) {
  for (const std::string& text : SeedDocuments()) {
    EXPECT_EQ(ReadByHand(text), ReadByPatterns(text)) << text;
  }
}

// Damages a document: inserted markup bytes, deleted and repeated stretches, truncation.
std::string Mutate(std::string text, std::mt19937& random) {
  // Mostly markup delimiters, percent-escape digits and bytes of 0x80 and above, so inserted bytes
  // tend to land on what the reader branches on.
  static const std::string alphabet = "<>/=\"' \r\nab_9%2c53e\x81\x5c\x83\xff";
  // Between one and eight damages are applied to each document.
  const int mutations = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < mutations; ++i) {
    const size_t size = text.size();
    // `at` ranges over 0 to size, so an insert may append at the end; the cases that touch an
    // existing byte first check at < size.
    const size_t at = size == 0 ? 0 : random() % (size + 1);
    // Six choices, with insertion taking two of them, so it is picked twice as often as each of
    // the others.
    switch (random() % 6) {
      case 0:
      case 1:
        text.insert(at, 1, alphabet[random() % alphabet.size()]);
        break;
      case 2:
        // Erases 1 to 16 bytes, never past the end: with size 10 and at 7, at most 3 bytes go.
        if (at < size) text.erase(at, 1 + random() % std::min<size_t>(16, size - at));
        break;
      case 3:
        if (at < size) {
          // substr stops at the end of the text; the copy is reinserted at a fresh position in the
          // current text.
          const std::string piece = text.substr(at, 1 + random() % 24);
          text.insert(random() % (text.size() + 1), piece);
        }
        break;
      case 4:
        // Truncates the text at `at`; when `at` equals the size, nothing changes.
        text.resize(at);
        break;
      default:
        if (at < size) text[at] = static_cast<char>(random() % 256);
        break;
    }
  }
  return text;
}

TEST(TagReaderAgreement, RandomlyDamagedDocuments) {
  // A fixed seed makes every damaged document, and so any failure, reproducible.
  std::mt19937 random(20240601);
  const auto& seeds = SeedDocuments();
  int disagreements = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = Mutate(seeds[random() % seeds.size()], random);
    const std::string by_hand = ReadByHand(text);
    const std::string by_patterns = ReadByPatterns(text);
    // Only the first five disagreements are printed, but all of them are counted for the final
    // check.
    if (by_hand != by_patterns && ++disagreements <= 5) {
      ADD_FAILURE() << "document: " << ::testing::PrintToString(text) << "\nby hand: " << by_hand
                    << "\nby patterns: " << by_patterns;
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(TagReaderAgreement, RandomBytes) {
  std::mt19937 random(7);
  for (int round = 0; round < 1000; ++round) {
    // Lengths run from 0 to 199, so the empty text also occurs, which both readers must refuse
    // alike.
    std::string text(random() % 200, '\0');
    for (char& c : text)
      c = static_cast<char>(random() % 256);
    EXPECT_EQ(ReadByHand(text), ReadByPatterns(text));
  }
}

}  // namespace
}  // namespace pelka::resource
