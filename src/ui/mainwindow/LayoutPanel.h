#pragma once
// The song layout at work: the layout grid with its selected position, typing pattern
// numbers into it, and the loop-start marker dragged over it. Every change goes to the
// edit host as one step.

#include <QObject>
#include <optional>

#include "editing/LayoutEditor.h"

class QKeyEvent;
class QModelIndex;

namespace trillix::ui {

class TEditHost;
class TPatternPanel;
class TRegSettings;
class TSongLayoutModel;
struct TMainPanels;

class TLayoutPanel : public QObject {
 public:
  TLayoutPanel(TEditHost& host, const TMainPanels& panels, TSongLayoutModel& model, TPatternPanel& pattern,
               const TRegSettings& settings, QObject* parent);

  // Refills the grid and the loop marker from the song; the selected position's pattern
  // is shown.
  void Refresh();
  // The grid's rows for the column-numbers option.
  void FitGrid();
  // Selects a layout position, which shows its pattern.
  void FollowPosition(int position);
  // The selected position, or 0 when none is.
  int SelectedPosition() const;

 private:
  bool OnKey(QKeyEvent* event);
  void OnCellSelected(const QModelIndex& index);
  void OnLoopMarkerDragged(int column);
  void OnLoopMarkerReleased();

  TEditHost& host_;
  const TMainPanels& panels_;
  TSongLayoutModel& model_;
  TPatternPanel& pattern_;
  const TRegSettings& settings_;
  TLayoutEditor editor_;
  std::optional<int> draggedLoopStart_;  // where the loop marker is being dragged to
};

}  // namespace trillix::ui
