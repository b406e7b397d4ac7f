#pragma once
// The two editor options, kept in the user's settings (group "Options").

namespace trillix::ui {

class TRegSettings {
 public:
  TRegSettings();  // reads both values; missing or unreadable values are false

  bool ShowLayoutColNumbers() const { return showLayoutColNumbers_; }
  bool PatternRowHex() const { return patternRowHex_; }
  void SetShowLayoutColNumbers(bool value);
  void SetPatternRowHex(bool value);

  // Writes both values when a setter changed one since the last save.
  void Save();

 private:
  bool showLayoutColNumbers_ = false;
  bool patternRowHex_ = false;
  bool dirty_ = false;
};

}  // namespace trillix::ui
