#include "exchange/TFileText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

using Lines = std::vector<std::string>;

class TFileTextTest : public testing::Test {
 protected:
  // Writes `content` to a file and reads it back through a reader; the lines it gives.
  Lines ReadLines(const std::string& content) {
    const std::string path = fFolder.File("text.txt");
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << content;
    }
    TFileText reader;
    reader.Specify(path);
    EXPECT_EQ(reader.ITFileText(), 0);
    Lines lines;
    for (uint32_t n = 1; n <= reader.GetNbLine(); ++n) lines.emplace_back(reader.Line(n));
    return lines;
  }

  zun::test::TempFolder fFolder;
};

struct CleaningCase {
  const char* name;
  std::string text;
  Lines lines;
};

TEST_F(TFileTextTest, CleansCommentsBlanksAndLineEnds) {
  const CleaningCase cases[] = {
      {"blanks collapse, trailing blank dropped", "a  b\t\tc  \n", {"a b c", ""}},
      {"leading blanks dropped", "  \t x", {"x"}},
      {"line comment", "x 1 // note", {"x 1"}},
      {"comment-only line keeps its number", "a\n// note\nb", {"a", "", "b"}},
      {"block comment keeps its lines", "/* two\nlines */ y", {"", "y"}},
      {"unclosed block comment runs to the end", "a /* b\nc", {"a", ""}},
      {"block comment inside a line", "a/*x*/b", {"a b"}},
      {"text ending with a line end", "a\nb\n", {"a", "b", ""}},
      {"LF LF is one line end", "a\n\nb", {"a", "b"}},
      {"CR CR is two", "a\r\rb", {"a", "", "b"}},
      {"CR LF is one", "a\r\nb\r\n", {"a", "b", ""}},
      {"LF CR is two", "a\n\rb", {"a", "", "b"}},
      {"slash that opens no comment", "a/b", {"a/b"}},
      {"fraction then comment", "1/2 // half", {"1/2"}},
      {"comment before CR LF", "p // c\r\nq", {"p", "q"}},
      {"blank kept before the end of the text", "a ", {"a "}},
      {"empty file", "", {""}},
  };
  for (const CleaningCase& c : cases) {
    EXPECT_EQ(ReadLines(c.text), c.lines) << c.name;
  }
}

TEST_F(TFileTextTest, OutOfRangeLinesAreEmpty) {
  const std::string path = fFolder.File("two.txt");
  std::ofstream(path, std::ios::binary) << "one\ntwo";
  TFileText reader;
  EXPECT_STREQ(reader.Line(1), "");  // nothing read yet
  reader.Specify(path);
  ASSERT_EQ(reader.ITFileText(), 0);
  ASSERT_EQ(reader.GetNbLine(), 2u);
  EXPECT_STREQ(reader.Line(0), "");
  EXPECT_STREQ(reader.Line(2), "two");
  EXPECT_STREQ(reader.Line(3), "");
}

TEST_F(TFileTextTest, MissingFileGivesNoLines) {
  TFileText reader;
  reader.Specify(fFolder.File("absent.txt"));
  EXPECT_EQ(reader.ITFileText(), kFnfErr);
  EXPECT_EQ(reader.GetNbLine(), 0u);
  EXPECT_STREQ(reader.Line(1), "");
}

TEST_F(TFileTextTest, NulByteInsideTheFileStaysInsideTheText) {
  const Lines lines = ReadLines(std::string("a\0b\nc\n", 6));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a");
  // The cut line shifts the later starts; they stay valid texts.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 1u);
}

TEST_F(TFileTextTest, MoreLinesThanSixteenBitsCanCount) {
  std::string text;
  for (int i = 0; i < 70000; ++i) text += std::to_string(i) + "\n";
  const Lines lines = ReadLines(text);
  ASSERT_EQ(lines.size(), 70001u);
  EXPECT_EQ(lines[65536], "65536");
  EXPECT_EQ(lines[69999], "69999");
}

TEST_F(TFileTextTest, ReadingAgainReplacesTheLines) {
  const std::string path = fFolder.File("again.txt");
  std::ofstream(path, std::ios::binary) << "1\n2\n3";
  TFileText reader;
  reader.Specify(path);
  ASSERT_EQ(reader.ITFileText(), 0);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "only";
  ASSERT_EQ(reader.ITFileText(), 0);
  EXPECT_EQ(reader.GetNbLine(), 1u);
  EXPECT_STREQ(reader.Line(1), "only");
}

}  // namespace
