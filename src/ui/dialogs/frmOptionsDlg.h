#pragma once
// "Options": the editor's display options, the note-key layout, the timing of the
// emulated machine, the colour theme, the note preview and the MIDI input, loaded from
// the settings on every show (the MIDI ports listed afresh) and saved on OK.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace trillix::ui {

class TRegSettings;

class TOptionsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TOptionsDlg(TRegSettings& settings, QWidget* parent = nullptr);

  void accept() override;  // stores and saves the settings, then closes

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TRegSettings& settings_;
  QCheckBox* layoutColNumbers_ = nullptr;
  QRadioButton* rowDec_ = nullptr;
  QRadioButton* rowHex_ = nullptr;
  QComboBox* noteKeys_ = nullptr;
  QComboBox* timing_ = nullptr;
  QComboBox* sound_ = nullptr;
  QComboBox* theme_ = nullptr;
  QComboBox* notePreview_ = nullptr;
  QComboBox* midiInput_ = nullptr;
  QLabel* midiProblem_ = nullptr;
};

}  // namespace trillix::ui
