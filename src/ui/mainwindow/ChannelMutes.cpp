#include "ui/mainwindow/ChannelMutes.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <array>

#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/PatternPanel.h"
#include "ui/mainwindow/PlaybackControl.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/PatternGridModel.h"

namespace trillix::ui {
namespace {

// The menus list the channels in this order.
constexpr std::array<SongChannel, 3> kChannels{SongChannel::Tone1, SongChannel::Tone2, SongChannel::Drums};

}  // namespace

TChannelMutes::TChannelMutes(const TMainActions& actions, TGridView& grid, TPatternGridModel& model,
                             TPlaybackControl& playback, TPatternPanel& pattern, QObject* parent)
    : QObject(parent), actions_(actions), model_(model), playback_(playback), pattern_(pattern) {
  for (std::size_t i = 0; i < kChannels.size(); ++i) {
    const SongChannel channel = kChannels[i];
    connect(actions_.MuteChannels[static_cast<int>(i)], &QAction::triggered, this,
            [this, channel](bool on) { SetMuted(channel, on); });
    connect(actions_.SoloChannels[static_cast<int>(i)], &QAction::triggered, this,
            [this, channel](bool on) { SetSoloed(channel, on); });
  }
  grid.horizontalHeader()->setSectionsClickable(true);
  connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, this, &TChannelMutes::OnHeaderClicked);
}

void TChannelMutes::SetMuted(SongChannel channel, bool on) {
  muted_.Set(channel, on);
  Apply();
}

void TChannelMutes::SetSoloed(SongChannel channel, bool on) {
  soloed_.Set(channel, on);
  Apply();
}

void TChannelMutes::OnHeaderClicked(int section) {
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
  model_.SetChannelMarks(muted_, soloed_);
  pattern_.SetSilenced(SilencedChannels(muted_, soloed_));
  playback_.SetChannels(muted_, soloed_);
}

}  // namespace trillix::ui
