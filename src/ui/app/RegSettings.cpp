#include "ui/app/RegSettings.h"

#include "ui/app/SettingsStore.h"

namespace trillix::ui {
namespace {

constexpr auto kGroup = "Options";
constexpr auto kShowLayoutColNumbers = "ShowLayoutColNumbers";
constexpr auto kPatternRowHex = "PatternRowHex";

struct TChoiceSetting {
  const char* Key;
  QStringList Values;  // the first is the default
};
const TChoiceSetting kNoteKeyLayout{"NoteKeyLayout", {"auto", "standard", "qwertz", "azerty", "scancode"}};
// Every machine of the timing table, the default first: a second list of names drifted
// from the table once and dropped two machines.
QStringList TimingNames() {
  const auto text = [](std::string_view name) { return QString::fromUtf8(name.data(), name.size()); };
  QStringList names{text(MachineTimingName(kDefaultListeningTiming))};
  for (const MachineTimingFacts& facts : kMachineTimings)
    if (facts.timing != kDefaultListeningTiming) names << text(facts.name);
  return names;
}
const TChoiceSetting kTiming{"Timing", TimingNames()};
const TChoiceSetting kTheme{"Theme", {"system", "light", "dark"}};
const TChoiceSetting kNotePreview{"NotePreview", {"row", "note", "off"}};
const TChoiceSetting kFollowPlay{"FollowPlay", {"on", "off"}};
constexpr auto kMidiInput = "MidiInput";
const TChoiceSetting kSound{"Sound", {"band-limited", "classic"}};

bool ReadFlag(const QSettings& settings, const char* name) {
  bool ok = false;
  const int value = settings.value(QLatin1String(name)).toInt(&ok);
  return ok && value != 0;
}

QString ReadChoice(const QSettings& settings, const TChoiceSetting& setting) {
  const QString value = settings.value(QLatin1String(setting.Key)).toString();
  return setting.Values.contains(value) ? value : setting.Values.constFirst();
}

void SetChoice(const TChoiceSetting& setting, const QString& value, QString& stored, bool& dirty) {
  if (!setting.Values.contains(value) || value == stored) return;
  stored = value;
  dirty = true;
}

}  // namespace

TRegSettings::TRegSettings() {
  auto settings = OpenSettings();
  settings->beginGroup(QLatin1String(kGroup));
  showLayoutColNumbers_ = ReadFlag(*settings, kShowLayoutColNumbers);
  patternRowHex_ = ReadFlag(*settings, kPatternRowHex);
  noteKeyLayout_ = ReadChoice(*settings, kNoteKeyLayout);
  timing_ = ReadChoice(*settings, kTiming);
  theme_ = ReadChoice(*settings, kTheme);
  notePreview_ = ReadChoice(*settings, kNotePreview);
  followPlay_ = ReadChoice(*settings, kFollowPlay);
  midiInput_ = settings->value(QLatin1String(kMidiInput)).toString();
  sound_ = ReadChoice(*settings, kSound);
}

void TRegSettings::SetNoteKeyLayout(const QString& value) { SetChoice(kNoteKeyLayout, value, noteKeyLayout_, dirty_); }
void TRegSettings::SetTiming(const QString& value) { SetChoice(kTiming, value, timing_, dirty_); }
MachineTiming TRegSettings::PlaybackTiming() const {
  return ParseMachineTiming(timing_.toStdString()).value_or(kDefaultListeningTiming);
}
void TRegSettings::SetTheme(const QString& value) { SetChoice(kTheme, value, theme_, dirty_); }
void TRegSettings::SetNotePreview(const QString& value) { SetChoice(kNotePreview, value, notePreview_, dirty_); }
void TRegSettings::SetFollowPlay(bool value) {
  SetChoice(kFollowPlay, value ? QStringLiteral("on") : QStringLiteral("off"), followPlay_, dirty_);
}
void TRegSettings::SetMidiInput(const QString& value) {
  if (value != midiInput_) dirty_ = true;
  midiInput_ = value;
}
void TRegSettings::SetSound(const QString& value) { SetChoice(kSound, value, sound_, dirty_); }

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
  settings->setValue(QLatin1String(kNoteKeyLayout.Key), noteKeyLayout_);
  settings->setValue(QLatin1String(kTiming.Key), timing_);
  settings->setValue(QLatin1String(kTheme.Key), theme_);
  settings->setValue(QLatin1String(kNotePreview.Key), notePreview_);
  settings->setValue(QLatin1String(kFollowPlay.Key), followPlay_);
  settings->setValue(QLatin1String(kMidiInput), midiInput_);
  settings->setValue(QLatin1String(kSound.Key), sound_);
  dirty_ = false;
}

}  // namespace trillix::ui
