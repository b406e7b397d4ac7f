// The key table: no key does two things, the note keys are written out from the
// keyboard tables, and the manual's list is the table's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "editing/KeyBindings.h"

namespace trillix::ui {
namespace {

std::vector<std::string> Alternatives(std::string_view keys) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start <= keys.size()) {
    const std::size_t end = std::min(keys.find("; ", start), keys.size());
    result.emplace_back(keys.substr(start, end - start));
    start = end + 2;
  }
  return result;
}

TEST(KeyBindings, NoKeyIsBoundTwice) {
  std::map<std::string, std::string_view> owner;
  for (const TKeyBinding& binding : KeyBindings()) {
    if (binding.Action.empty()) continue;
    for (const std::string& key : Alternatives(binding.Keys)) {
      const auto [it, fresh] = owner.emplace(key, binding.Action);
      EXPECT_TRUE(fresh) << key << " binds " << it->second << " and " << binding.Action;
    }
  }
}

TEST(KeyBindings, KeysOfAnActionComeFromTheTable) {
  EXPECT_EQ(KeysOfAction("mnuEditRedo"), "Ctrl+Y; Ctrl+Shift+Z");
  EXPECT_EQ(KeysOfAction("actBlockOctaveDown"), "Alt+Shift+A");
  EXPECT_EQ(KeysOfAction("mnuCompile"), "");
  EXPECT_EQ(KeysOfAction(""), "");  // keys the grid reads belong to no action
}

TEST(KeyBindings, NoteRowsFollowEachKeyboardTable) {
  struct TRow {
    const char* Keys;
    const char* Description;
  };
  const TRow expected[] = {
      {"z s x d c v g b h n j m , l . ; /",
       "notes upwards from the C of the octave shown, standard keyboard (and by key position)"},
      {"q 2 w 3 e r 5 t 6 y 7 u i 9 o 0 p",
       "notes upwards from the C an octave higher, standard keyboard (and by key position)"},
      {"1 a", "a rest, standard keyboard (and by key position)"},
      {"y s x d c v g b h n j m , l . \xC3\xB6 -", "notes upwards from the C of the octave shown, QWERTZ keyboard"},
      {"w s x d c v g b h n j , ; l : m", "notes upwards from the C of the octave shown, AZERTY keyboard"},
      {"a \xC3\xA9 z \" e r ( t - y \xC3\xA8 u i \xC3\xA7 o \xC3\xA0 p",
       "notes upwards from the C an octave higher, AZERTY keyboard"},
      {"& q", "a rest, AZERTY keyboard"},
  };
  const std::vector<TKeyListRow> rows = KeyListRows();
  for (const TRow& row : expected) {
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const TKeyListRow& r) {
      return r.Group == "Notes" && r.Keys == row.Keys && r.Description == row.Description;
    });
    EXPECT_TRUE(listed) << row.Keys << " | " << row.Description;
  }
}

// The manual lists the keys between two marks; `trillix --print-keys` writes the list.
TEST(KeyBindings, ManualShowsTheTablesList) {
  std::ifstream file(TRILLIX_MANUAL);
  ASSERT_TRUE(file) << TRILLIX_MANUAL;
  std::stringstream text;
  text << file.rdbuf();
  const std::string manual = text.str();
  const std::string begin = "<!-- key list -->\n";
  const std::size_t from = manual.find(begin);
  const std::size_t to = manual.find("<!-- end of key list -->");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(manual.substr(from + begin.size(), to - from - begin.size()), KeyListMarkdown())
      << "run trillix --print-keys and put its output between the marks";
}

}  // namespace
}  // namespace trillix::ui
