#include "ui/mainwindow/PatternPanel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <climits>
#include <memory>

#include "editing/BlockTranspose.h"
#include "editing/EditHost.h"
#include "editing/EngineLayouts.h"
#include "editing/QtSongText.h"
#include "playback/RowPreview.h"
#include "song/STSong.h"
#include "ui/mainwindow/MainPanels.h"
#include "ui/mainwindow/StatusPanel.h"
#include "ui/mainwindow/TextBoxes.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/PatternGridModel.h"
#include "ui/widgets/PianoWidget.h"

namespace trillix::ui {

TPatternPanel::TPatternPanel(TEditHost& host, const TMainPanels& panels, TPatternGridModel& model,
                             TRowPreview& preview, TStatusPanel& status, QObject* parent)
    : QObject(parent), host_(host), panels_(panels), model_(model), preview_(preview), status_(status) {
  const TMainPanels& p = panels_;
  p.PatternGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);  // blocks for the clipboard
  p.PatternGrid->SetTabIsKey(true);
  p.PatternGrid->SetKeyHandler([this](QKeyEvent* event) { return OnKey(event); });
  connect(p.Piano, &TPianoWidget::keyClicked, this, &TPatternPanel::OnPianoClicked);
  // A new octave or pattern chosen with the arrows: the next typed note goes into the grid.
  connect(p.Octave, &QSpinBox::valueChanged, this, [this](int octave) {
    editor_.SetOctave(octave);
    panels_.PatternGrid->setFocus();
  });
  connect(p.PatternNumber, &QSpinBox::valueChanged, p.PatternGrid, qOverload<>(&QWidget::setFocus));
  editor_.SetOctave(p.Octave->value());

  connect(p.PatternNumber, &QSpinBox::valueChanged, this, &TPatternPanel::Show);
  connect(p.PatternLength, &QSpinBox::valueChanged, this, &TPatternPanel::StoreLength);
  connect(p.Tempo, &QSpinBox::valueChanged, this, &TPatternPanel::StoreTempo);
  connect(p.AutoIncrement, &QComboBox::currentIndexChanged, this, [this](int step) {
    editor_.SetAutoIncrement(step);
    panels_.PatternGrid->setFocus();
  });
  connect(p.PatternGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TPatternPanel::OnCursorMoved);
  connect(p.PatternGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TPatternPanel::ShowCursorInStatus);
  connect(p.Octave, &QSpinBox::valueChanged, this, [this](int octave) { status_.SetOctave(octave); });
  status_.SetOctave(p.Octave->value());
}

int TPatternPanel::Number() const { return panels_.PatternNumber->value(); }

void TPatternPanel::SetNumber(int pattern) {
  {
    const QSignalBlocker quiet(panels_.PatternNumber);
    panels_.PatternNumber->setValue(pattern);
  }
  Show(Number());
}

void TPatternPanel::Show(int pattern) {
  // In another pattern the next digit starts a new value.
  if (pattern != model_.Pattern()) editor_.SetCursor(editor_.Row(), editor_.Column());
  model_.SetPattern(pattern);
  const TPattern& shown = host_.Song().Patterns[static_cast<std::size_t>(pattern)];
  ShowText(*panels_.PatternName, FromCp1252(shown.Name));
  const QSignalBlocker quietLength(panels_.PatternLength);
  const QSignalBlocker quietTempo(panels_.Tempo);
  panels_.PatternLength->setValue(shown.Length);
  panels_.Tempo->setValue(shown.Tempo);
  UpdatePianoMarkers();
}

void TPatternPanel::SetEngine(int engine) {
  engine_ = engine;
  model_.SetEngine(engine);
  editor_.SetEngine(engine);
  FitColumns();
}

void TPatternPanel::FitColumns() { FitPatternColumns(*panels_.PatternGrid, EngineLayout(engine_)); }

void TPatternPanel::StoreLength(int length) {
  const auto pattern = static_cast<std::size_t>(Number());
  host_.CommitSongChange(QStringLiteral("Change the pattern length"),
                         [&](TSTSong& song) { song.Patterns[pattern].Length = length; });
  panels_.PatternGrid->setFocus();
}

void TPatternPanel::StoreTempo(int tempo) {
  const auto pattern = static_cast<std::size_t>(Number());
  host_.CommitSongChange(QStringLiteral("Change the pattern tempo"),
                         [&](TSTSong& song) { song.Patterns[pattern].Tempo = tempo; });
  panels_.PatternGrid->setFocus();
}

// The block of selected cells, or none when at most the cursor's cell is selected.
std::optional<TCellBlock> TPatternPanel::SelectedBlock() const {
  const QModelIndexList selected = panels_.PatternGrid->selectionModel()->selectedIndexes();
  if (selected.size() < 2) return std::nullopt;
  TCellBlock block{INT_MAX, 0, INT_MAX, 0};
  for (const QModelIndex& cell : selected) {
    block.FirstRow = std::min(block.FirstRow, cell.row() + 1);
    block.LastRow = std::max(block.LastRow, cell.row() + 1);
    block.FirstColumn = std::min(block.FirstColumn, cell.column() + 1);
    block.LastColumn = std::max(block.LastColumn, cell.column() + 1);
  }
  return block;
}

void TPatternPanel::Cut() {
  if (!panels_.PatternGrid->hasFocus()) return;
  const std::optional<TCellBlock> block = SelectedBlock();
  Apply(QStringLiteral("Cut"), [&](TPatternData& data) {
    clipboard_.Cut(data, engine_, block);
    return TEditOutcome{true};
  });
}

void TPatternPanel::Copy() {
  if (!panels_.PatternGrid->hasFocus()) return;
  const auto pattern = static_cast<std::size_t>(Number());
  clipboard_.Copy(TPatternData{host_.Song().Patterns[pattern], host_.Song().SvgFx[pattern]}, engine_,
                  SelectedBlock());
}

void TPatternPanel::CopyWholePattern(int pattern) {
  const auto index = static_cast<std::size_t>(pattern);
  clipboard_.Copy(TPatternData{host_.Song().Patterns[index], host_.Song().SvgFx[index]}, engine_, std::nullopt);
}

void TPatternPanel::Paste() {
  if (!panels_.PatternGrid->hasFocus()) return;
  const QModelIndex cursor = panels_.PatternGrid->currentIndex();
  const int row = cursor.isValid() ? cursor.row() + 1 : 1;
  const int column = cursor.isValid() ? cursor.column() + 1 : 1;
  Apply(QStringLiteral("Paste"), [&](TPatternData& data) {
    return TEditOutcome{clipboard_.Paste(data, engine_, row, column)};
  });
}

bool TPatternPanel::TransposeSelection(int shift) {
  if (!panels_.PatternGrid->hasFocus() || !host_.Stopped()) return true;
  const QModelIndex cursor = panels_.PatternGrid->currentIndex();
  if (!cursor.isValid()) return true;
  const TCellBlock block = SelectedBlock().value_or(
      TCellBlock{cursor.row() + 1, cursor.row() + 1, cursor.column() + 1, cursor.column() + 1});
  TBlockTransposed outcome = TBlockTransposed::NoNotes;
  Apply(QStringLiteral("Transpose the block"), [&](TPatternData& data) {
    outcome = TransposeBlock(data.Pattern, engine_, block, shift);
    return TEditOutcome{outcome == TBlockTransposed::Done};
  });
  return outcome != TBlockTransposed::LeavesRange;
}

bool TPatternPanel::OnKey(QKeyEvent* event) {
  if (event->text() == QLatin1String(" ")) return true;  // the window's stop key, never typed
  const std::optional<TEditKey> key = noteKeys_.EditKey(*event);
  if (!key) return false;
  const QString step = key->Kind == TEditKeyKind::Delete   ? QStringLiteral("Delete")
                       : key->Kind == TEditKeyKind::Insert ? QStringLiteral("Insert")
                                                           : QStringLiteral("Typing");
  Apply(step, [&](TPatternData& data) { return editor_.Key(data, *key); });
  return true;
}

// Runs an edit of the shown pattern on a copy, commits the copy as one step, moves the
// cursor where the editor put it and plays the preview the edit asked for.
void TPatternPanel::Apply(const QString& text, const std::function<TEditOutcome(TPatternData&)>& edit) {
  const auto pattern = static_cast<std::size_t>(Number());
  const TSTSong& song = host_.Song();
  auto data = std::make_unique<TPatternData>(TPatternData{song.Patterns[pattern], song.SvgFx[pattern]});
  const TEditOutcome outcome = edit(*data);
  // The preview goes first, so the note sounds while the panels are being refilled.
  Preview(*data, outcome);
  if (outcome.Changed) {
    host_.CommitSongChange(text, [&](TSTSong& changed) {
      changed.Patterns[pattern] = data->Pattern;
      changed.SvgFx[pattern] = data->Fx;
    });
  }
  MoveCursor();
}

void TPatternPanel::Preview(const TPatternData& data, const TEditOutcome& outcome) {
  if (outcome.Preview == TPreviewKind::None || notePreview_ == TNotePreview::Off || !host_.Stopped()) return;
  ChannelSet silenced = silenced_;
  const auto columns = EngineLayout(engine_).Columns;
  if (notePreview_ == TNotePreview::NoteAlone && editor_.Column() >= 1 &&
      editor_.Column() <= static_cast<int>(columns.size())) {
    const SongChannel edited = ChannelOf(columns[static_cast<std::size_t>(editor_.Column() - 1)].Field);
    for (const SongChannel channel : {SongChannel::Tone1, SongChannel::Tone2, SongChannel::Drums}) {
      if (channel != edited) silenced.Set(channel, true);
    }
  }
  auto heard = std::make_unique<TPatternData>(data);
  SilenceChannels(heard->Pattern, heard->Fx, silenced);
  preview_.Start(PreviewRowFor(*heard, outcome.Row, engine_, outcome.Preview), host_.Song());
}

void TPatternPanel::MoveCursor() {
  const QModelIndex cell = model_.index(editor_.Row() - 1, editor_.Column() - 1);
  if (cell.isValid() && cell != panels_.PatternGrid->currentIndex()) panels_.PatternGrid->setCurrentIndex(cell);
  UpdatePianoMarkers();
}

// Arriving in a cell: the next digit there starts a new value.
void TPatternPanel::OnCursorMoved(const QModelIndex& index) {
  model_.SetCursorRow(index.isValid() ? index.row() : -1);
  if (index.isValid() && (index.row() + 1 != editor_.Row() || index.column() + 1 != editor_.Column())) {
    editor_.SetCursor(index.row() + 1, index.column() + 1);
  }
  UpdatePianoMarkers();
}

void TPatternPanel::OnPianoClicked(int value) { EnterPianoNote(value); }

bool TPatternPanel::EnterPianoNote(int value) {
  if (editor_.RangedNote(value) == kNoteEmpty) return false;
  Apply(QStringLiteral("Piano note"), [&](TPatternData& data) { return editor_.PianoClick(data, value); });
  return true;
}

void TPatternPanel::UpdatePianoMarkers() {
  const QModelIndex cursor = panels_.PatternGrid->currentIndex();
  if (!cursor.isValid()) {
    panels_.Piano->SetMarkers(kNoteEmpty, kNoteEmpty);
    return;
  }
  const TPattern& shown = host_.Song().Patterns[static_cast<std::size_t>(Number())];
  panels_.Piano->SetMarkers(shown.Chan1[cursor.row() + 1], shown.Chan2[cursor.row() + 1]);
}

void TPatternPanel::ShowCursorInStatus() {
  const QModelIndex cursor = panels_.PatternGrid->currentIndex();
  if (!cursor.isValid()) {
    status_.SetCursor({}, {});
    return;
  }
  status_.SetCursor(model_.headerData(cursor.row(), Qt::Vertical, Qt::DisplayRole).toString(),
                    model_.headerData(cursor.column(), Qt::Horizontal, Qt::DisplayRole).toString());
}

}  // namespace trillix::ui
