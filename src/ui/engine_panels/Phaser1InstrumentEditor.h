#pragma once
// The Phaser1 instrument editor panel: pick an instrument (0..99), see whether the song's
// layout uses it, edit its Multiple, Detune and Phase, and hear it with Test.
//
// Every change of a field goes through the edit host as one step, and
// only a change that alters the song does. Test plays through the window's row preview,
// in the background: the click returns at once, and a second click or any other preview
// cuts the sound that plays.

#include "ui/engine_panels/EnginePanel.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace trillix {
class TRowPreview;
}  // namespace trillix

namespace trillix::ui {

class TPhaser1InstrumentEditor : public TEnginePanel {
  Q_OBJECT

 public:
  // Test sounds through `preview` (none: Test is silent), only while the host is stopped.
  TPhaser1InstrumentEditor(TEditHost& host, TRowPreview* preview, QWidget* parent = nullptr);

  // A Phaser1 engine was chosen: instrument 0 is shown.
  void Enter() override { SelectInstrument(0); }
  void StopSound() override { StopTest(); }
  // Shows the instrument in effect at the row: the last one named in rows 1..row.
  void FollowCursor(int pattern, int row) override;

  int Instrument() const;
  void SelectInstrument(int instrument);
  // Shows the selected instrument's values and whether it is in use.
  void Refresh() override;

  // Plays the selected instrument: note F#3 with phase reset on the phaser channel.
  void Test();
  void StopTest();
  bool Testing() const;

  QSpinBox* InstrumentBox() const { return instrument_; }
  QSpinBox* MultipleBox() const { return multiple_; }
  QSpinBox* DetuneBox() const { return detune_; }
  QSpinBox* PhaseBox() const { return phase_; }
  QCheckBox* InUseBox() const { return inUse_; }
  QPushButton* TestButton() const { return test_; }

 private:
  void StoreField(QSpinBox* box, int value);

  TEditHost& host_;
  TRowPreview* preview_;
  QSpinBox* instrument_ = nullptr;
  QCheckBox* inUse_ = nullptr;
  QSpinBox* multiple_ = nullptr;
  QSpinBox* detune_ = nullptr;
  QSpinBox* phase_ = nullptr;
  QPushButton* test_ = nullptr;
  bool testing_ = false;  // the preview playing is this editor's Test
};

}  // namespace trillix::ui
