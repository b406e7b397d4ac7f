#pragma once
// The Phaser1 instrument editor panel: pick an instrument (0..99), see whether the song's
// layout uses it, edit its Multiple, Detune and Phase, and hear it with Test.
//
// Every change of a field goes through the window's commit function as one step, and
// only a change that alters the song does. Test plays on a player thread of its own: the
// click returns at once, a second click (or StopTest) cuts the sound that plays.

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace trillix {
class AudioOutput;
class TPlayerThread;
class TSTSong;
}  // namespace trillix

namespace trillix::ui {

struct TPhaser1EditorHost {
  std::function<const TSTSong&()> Song;
  // One undoable step named by the text.
  std::function<void(const QString&, const std::function<void(TSTSong&)>&)> Commit;
  // Test plays only while the song is not playing.
  std::function<bool()> PlaybackStopped;
  AudioOutput* Device = nullptr;
};

class TPhaser1InstrumentEditor : public QWidget {
  Q_OBJECT

 public:
  TPhaser1InstrumentEditor(TPhaser1EditorHost host, QWidget* parent = nullptr);
  ~TPhaser1InstrumentEditor() override;

  int Instrument() const;
  void SelectInstrument(int instrument);
  // Shows the selected instrument's values and whether it is in use.
  void Refresh();

  // Plays the selected instrument: note F#3 with phase reset on the phaser channel.
  void Test();
  void StopTest();
  bool Testing() const { return preview_ != nullptr; }

  QSpinBox* InstrumentBox() const { return instrument_; }
  QSpinBox* MultipleBox() const { return multiple_; }
  QSpinBox* DetuneBox() const { return detune_; }
  QSpinBox* PhaseBox() const { return phase_; }
  QCheckBox* InUseBox() const { return inUse_; }
  QPushButton* TestButton() const { return test_; }

 private:
  void StoreField(QSpinBox* box, int value);
  void OnTestPatternStarted(unsigned run);

  TPhaser1EditorHost host_;
  QSpinBox* instrument_ = nullptr;
  QCheckBox* inUse_ = nullptr;
  QSpinBox* multiple_ = nullptr;
  QSpinBox* detune_ = nullptr;
  QSpinBox* phase_ = nullptr;
  QPushButton* test_ = nullptr;
  std::unique_ptr<TPlayerThread> preview_;
  unsigned run_ = 0;  // which Test the player thread's notifications belong to
  int patternStarts_ = 0;
};

}  // namespace trillix::ui
