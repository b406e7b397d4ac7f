#include "ui/mainwindow/RowMarks.h"

#include <QFileInfo>
#include <algorithm>

#include "ui/app/SettingsStore.h"

namespace trillix::ui {
namespace {

constexpr auto kBeatKey = "RowsPerBeat";
constexpr auto kBarKey = "RowsPerBar";

// One settings group per song: its absolute path, encoded so that its slashes make no
// nested groups.
QString GroupOf(const QString& songPath) {
  const QByteArray path = QFileInfo(songPath).absoluteFilePath().toUtf8();
  return QStringLiteral("RowMarks/") +
         QString::fromLatin1(path.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

TRowMarks LoadRowMarks(const QString& songPath) {
  TRowMarks marks;
  if (songPath.isEmpty()) return marks;
  auto settings = OpenSettings();
  settings->beginGroup(GroupOf(songPath));
  marks.RowsPerBeat = std::clamp(settings->value(QLatin1String(kBeatKey), marks.RowsPerBeat).toInt(), 1, kMaxRowsPerBeat);
  marks.RowsPerBar = std::clamp(settings->value(QLatin1String(kBarKey), marks.RowsPerBar).toInt(), 1, kMaxRowsPerBar);
  return marks;
}

void SaveRowMarks(const QString& songPath, const TRowMarks& marks) {
  if (songPath.isEmpty()) return;
  auto settings = OpenSettings();
  settings->beginGroup(GroupOf(songPath));
  settings->setValue(QLatin1String(kBeatKey), marks.RowsPerBeat);
  settings->setValue(QLatin1String(kBarKey), marks.RowsPerBar);
}

}  // namespace trillix::ui
