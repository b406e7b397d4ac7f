#pragma once
// "Compile Song": the address, border, output kind, transposition, engine and player
// options of a compilation, then the compile pipeline into the file the user names.
// Created once and reused, so its choices stay while the program runs.

#include <QDialog>
#include <thread>

#include "compile/CompileOptions.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace trillix {
class TSTSong;
}

namespace trillix::ui {

class TUserPrompts;

class TCompileDlg : public QDialog {
  Q_OBJECT

 public:
  TCompileDlg(const TSTSong& song, TUserPrompts& prompts, QWidget* parent = nullptr);

  // Selects the engine of the current song (any other engine selects Special FX).
  void SelectSongEngine(int engineIndex);
  // The song's file, beside which the output file is proposed (empty: none proposed).
  void SetSongFile(const QString& path) { songFile_ = path; }
  // The compile options the controls describe.
  CompileOptions Options() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  void RebuildVectorTableList();
  void EngineChanged();
  void Compile();
  void StartListening();

  const TSTSong& song_;
  TUserPrompts& prompts_;
  QString songFile_;

  QLineEdit* address_ = nullptr;
  QComboBox* border_ = nullptr;
  QComboBox* outputType_ = nullptr;
  QComboBox* transpose_ = nullptr;
  QComboBox* engine_ = nullptr;
  QRadioButton* loopAtEnd_ = nullptr;
  QRadioButton* returnAtEnd_ = nullptr;
  QWidget* specialFxPanel_ = nullptr;
  QRadioButton* sfxReturnKeypress_ = nullptr;
  QRadioButton* sfxContinuous_ = nullptr;
  QLabel* vectorTableLabel_ = nullptr;
  QComboBox* vectorTable_ = nullptr;
  QWidget* tmbPanel_ = nullptr;
  QRadioButton* tmbReturnKeypress_ = nullptr;
  QRadioButton* tmbContinuous_ = nullptr;
  QRadioButton* tmbAlwaysReturn_ = nullptr;
  QLabel* listening_ = nullptr;
  int listeningRound_ = 0;
  // Works out each machine's figures for the song as it was when the dialog opened. Asked
  // to stop when the dialog closes and joined before the rest of the dialog goes, so it
  // is declared last.
  std::jthread listener_;
};

}  // namespace trillix::ui
