#include "ui/RegSettings.h"

#include "ui/SettingsStore.h"

namespace trillix::ui {
namespace {

constexpr auto kGroup = "Options";
constexpr auto kShowLayoutColNumbers = "ShowLayoutColNumbers";
constexpr auto kPatternRowHex = "PatternRowHex";

bool ReadFlag(const QSettings& settings, const char* name) {
  bool ok = false;
  const int value = settings.value(QLatin1String(name)).toInt(&ok);
  return ok && value != 0;
}

}  // namespace

TRegSettings::TRegSettings() {
  auto settings = OpenSettings();
  settings->beginGroup(QLatin1String(kGroup));
  showLayoutColNumbers_ = ReadFlag(*settings, kShowLayoutColNumbers);
  patternRowHex_ = ReadFlag(*settings, kPatternRowHex);
}

void TRegSettings::SetShowLayoutColNumbers(bool value) {
  if (value != showLayoutColNumbers_) dirty_ = true;
  showLayoutColNumbers_ = value;
}

void TRegSettings::SetPatternRowHex(bool value) {
  if (value != patternRowHex_) dirty_ = true;
  patternRowHex_ = value;
}

void TRegSettings::Save() {
  if (!dirty_) return;
  auto settings = OpenSettings();
  settings->beginGroup(QLatin1String(kGroup));
  settings->setValue(QLatin1String(kShowLayoutColNumbers), showLayoutColNumbers_ ? 1 : 0);
  settings->setValue(QLatin1String(kPatternRowHex), patternRowHex_ ? 1 : 0);
  dirty_ = false;
}

}  // namespace trillix::ui
