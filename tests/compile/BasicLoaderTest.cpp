#include "compile/BasicLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace trillix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Program lines by number: the bytes after the length field, with the length checked.
std::map<int, Bytes> SplitLines(const Bytes& program) {
  std::map<int, Bytes> lines;
  std::size_t at = 0;
  while (at + 4 <= program.size()) {
    const int number = program[at] << 8 | program[at + 1];
    const std::size_t length = program[at + 2] | program[at + 3] << 8;
    EXPECT_LE(at + 4 + length, program.size());
    Bytes body(program.begin() + static_cast<long>(at + 4), program.begin() + static_cast<long>(at + 4 + length));
    EXPECT_EQ(body.back(), 0x0D) << "line " << number;
    lines[number] = body;
    at += 4 + length;
  }
  EXPECT_EQ(at, program.size());
  return lines;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

BasicLoaderSettings Settings(int address, int mode, int nextNote = 0) {
  BasicLoaderSettings s;
  s.Address = address;
  s.Mode = mode;
  s.NextNoteOffset = nextNote;
  s.Title = "Axel";
  s.Author = "Someone";
  s.VersionText = "1.06.01";
  return s;
}

TEST(BasicLoader, ModeOneProgramIsByteExact) {
  const auto program = BasicLoaderProgram(Settings(60000, 1));
  ASSERT_EQ(program.size(), 210u);
  const auto lines = SplitLines(program);
  EXPECT_THAT(lines, testing::SizeIs(7));

  const std::string rem = "Created with" + std::string(20, ' ') + "Trillix v1.06.01   ";
  ASSERT_EQ(rem.size(), 51u);
  EXPECT_EQ(lines.at(1), Concat({{0xEA}, Text(rem), {0x0D}}));
  // CLEAR VAL "59999":LOAD ""CODE
  EXPECT_EQ(lines.at(10), Concat({{0xFD, 0xB0, 0x22}, Text("59999"), {0x22, 0x3A, 0xEF, 0x22, 0x22, 0xAF, 0x0D}}));
  EXPECT_EQ(lines.at(20), (Bytes{0xE7, 0x30, 0x0E, 0, 0, 0, 0, 0, 0x3A, 0xDA, 0x30, 0x0E, 0, 0, 0, 0, 0, 0x3A, 0xD9,
                                 0x37, 0x0E, 0, 0, 7, 0, 0, 0x3A, 0xFB, 0x0D}));
  EXPECT_EQ(lines.at(30), Concat({{0xF5, 0x22}, Text(" Title: Axel" + std::string(20, ' ')), {0x22, 0x0D}}));
  EXPECT_EQ(lines.at(40), Concat({{0xF5, 0x22}, Text("Author: Someone" + std::string(17, ' ')), {0x22, 0x0D}}));
  EXPECT_EQ(lines.at(50), (Bytes{0xF5, 0x0D}));
  EXPECT_EQ(lines.at(60), Concat({{0xF9, 0xC0, 0xB0, 0x22}, Text("60000"), {0x22, 0x0D}}));
}

TEST(BasicLoader, ModeThreeEqualsModeOne) {
  EXPECT_EQ(BasicLoaderProgram(Settings(45678, 3)), BasicLoaderProgram(Settings(45678, 1)));
}

// The in-game polling loader names and calls the play-next-note entry.
TEST(BasicLoader, ModeTwoCallsThePlayNextNoteEntry) {
  struct Case {
    int nextNote;
    std::string entry;
  };
  for (const Case& c : {Case{34, "40034"}, Case{30, "40030"}}) {
    SCOPED_TRACE(c.entry);
    const auto program = BasicLoaderProgram(Settings(40000, 2, c.nextNote));
    ASSERT_EQ(program.size(), 347u);
    const auto lines = SplitLines(program);
    EXPECT_THAT(lines, testing::SizeIs(8));
    const std::string shown = "RAND USR 40000 to init song     RAND USR " + c.entry + " to play next note";
    ASSERT_EQ(shown.size(), 64u);
    EXPECT_EQ(lines.at(50), Concat({{0xF5, 0x3A, 0xF5, 0x22}, Text(shown), {0x22, 0x0D}}));
    EXPECT_EQ(lines.at(60), Concat({{0xF1, 0x6E, 0x3D, 0x30, 0x0E, 0, 0, 0, 0, 0, 0x3A, 0xF9, 0xC0, 0xB0, 0x22},
                                    Text("40000"),
                                    {0x22, 0x0D}}));
    EXPECT_EQ(lines.at(70),
              Concat({{0xF9, 0xC0, 0xB0, 0x22},
                      Text(c.entry),
                      {0x22, 0x3A, 0xF1, 0x6E, 0x3D, 0x6E, 0x2B, 0x31, 0x0E, 0, 0, 1, 0, 0, 0x3A, 0xF5, 0xAC, 0x36,
                       0x0E, 0, 0, 6, 0, 0, 0x2C, 0x36, 0x0E, 0, 0, 6, 0, 0, 0x3B, 0x6E, 0x3A, 0xEC, 0x37, 0x30, 0x0E,
                       0, 0, 0x46, 0, 0, 0x0D}}));
  }
}

// Title and author lines keep their length whatever the text; a double quote would end
// the string early and is shown as an apostrophe; other 8-bit codes pass unchanged.
TEST(BasicLoader, TitleAndAuthorFields) {
  struct Case {
    std::string title, author, line30, line40;
  };
  const Case cases[] = {
      {"", "", " Title: " + std::string(24, ' '), "Author: " + std::string(24, ' ')},
      {"A title much longer than the field", "X", " Title: A title much longer than", "Author: X" + std::string(23, ' ')},
      {"Say \"hi\"", "\xA9 \"Me\"", " Title: Say 'hi'" + std::string(16, ' '), "Author: \xA9 'Me'" + std::string(18, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto settings = Settings(60000, 1);
    settings.Title = c.title;
    settings.Author = c.author;
    const auto lines = SplitLines(BasicLoaderProgram(settings));
    EXPECT_EQ(lines.at(30), Concat({{0xF5, 0x22}, Text(c.line30), {0x22, 0x0D}}));
    EXPECT_EQ(lines.at(40), Concat({{0xF5, 0x22}, Text(c.line40), {0x22, 0x0D}}));
  }
}

TEST(BasicLoader, RemTextWithoutVersionInformation) {
  auto settings = Settings(60000, 1);
  settings.VersionText = "0.0.0.0000";
  const auto rem = SplitLines(BasicLoaderProgram(settings)).at(1);
  EXPECT_EQ(rem, Concat({{0xEA}, Text("Created with" + std::string(20, ' ') + "Trillix v0.0.0.0000"), {0x0D}}));
}

}  // namespace
}  // namespace trillix
