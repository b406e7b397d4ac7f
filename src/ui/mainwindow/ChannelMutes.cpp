#include "ui/mainwindow/ChannelMutes.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QSignalBlocker>
#include <array>

#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/PatternPanel.h"
#include "ui/mainwindow/PlaybackControl.h"
#include "ui/widgets/PatternGridModel.h"
#include "ui/widgets/PatternHeader.h"

namespace trillix::ui {
namespace {

// The menus list the channels in this order.
constexpr std::array<SongChannel, 3> kChannels{SongChannel::Tone1, SongChannel::Tone2, SongChannel::Drums};
// The marks' colours read the same on the light and the dark theme's captions.
const QColor kMutedColour{200, 40, 40};
const QColor kSoloColour{240, 180, 20};

}  // namespace

TChannelMutes::TChannelMutes(const TMainActions& actions, TPatternHeader& captions, const TPatternGridModel& model,
                             TPlaybackControl& playback, TPatternPanel& pattern, QObject* parent)
    : QObject(parent), actions_(actions), captions_(captions), model_(model), playback_(playback), pattern_(pattern) {
  for (std::size_t i = 0; i < kChannels.size(); ++i) {
    const SongChannel channel = kChannels[i];
    connect(actions_.MuteChannels[static_cast<int>(i)], &QAction::triggered, this,
            [this, channel](bool on) { SetMuted(channel, on); });
    connect(actions_.SoloChannels[static_cast<int>(i)], &QAction::triggered, this,
            [this, channel](bool on) { SetSoloed(channel, on); });
  }
  captions_.SetMarkPainter(
      [this](QPainter& painter, const QRect& area, int section) { PaintMark(painter, area, section); });
  connect(&captions_, &TPatternHeader::markClicked, this, &TChannelMutes::OnMarkClicked);
}

void TChannelMutes::SetMuted(SongChannel channel, bool on) {
  muted_.Set(channel, on);
  Apply();
}

void TChannelMutes::SetSoloed(SongChannel channel, bool on) {
  soloed_.Set(channel, on);
  Apply();
}

void TChannelMutes::PaintMark(QPainter& painter, const QRect& area, int section) const {
  const auto columns = model_.Layout().Columns;
  if (section < 0 || section >= static_cast<int>(columns.size()) || area.isEmpty()) return;
  const SongChannel channel = ChannelOf(columns[static_cast<std::size_t>(section)].Field);
  const bool muted = muted_.Has(channel);
  const bool solo = soloed_.Has(channel);
  if (!muted && !solo) {
    painter.setPen(captions_.palette().color(QPalette::ButtonText));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    return;
  }
  painter.fillRect(area, muted ? kMutedColour : kSoloColour);
  painter.setPen(muted ? Qt::white : Qt::black);
  painter.drawText(area, Qt::AlignCenter, muted ? QStringLiteral("M") : QStringLiteral("S"));
}

void TChannelMutes::OnMarkClicked(int section) {
  const auto columns = model_.Layout().Columns;
  if (section < 0 || section >= static_cast<int>(columns.size())) return;
  const SongChannel channel = ChannelOf(columns[static_cast<std::size_t>(section)].Field);
  if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
    SetSoloed(channel, !soloed_.Has(channel));
  } else {
    SetMuted(channel, !muted_.Has(channel));
  }
}

void TChannelMutes::Apply() {
  for (std::size_t i = 0; i < kChannels.size(); ++i) {
    QAction* mute = actions_.MuteChannels[static_cast<int>(i)];
    QAction* solo = actions_.SoloChannels[static_cast<int>(i)];
    const QSignalBlocker quietMute(mute);
    const QSignalBlocker quietSolo(solo);
    mute->setChecked(muted_.Has(kChannels[i]));
    solo->setChecked(soloed_.Has(kChannels[i]));
  }
  captions_.viewport()->update();
  pattern_.SetSilenced(SilencedChannels(muted_, soloed_));
  playback_.SetChannels(muted_, soloed_);
}

}  // namespace trillix::ui
