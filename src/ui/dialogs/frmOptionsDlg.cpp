#include "ui/dialogs/frmOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "midi/MidiInput.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/app/RegSettings.h"

namespace trillix::ui {
namespace {

struct TChoice {
  const char* Value;  // as stored in the settings
  const char* Caption;
};

constexpr TChoice kNoteKeyChoices[] = {
    {"auto", "Automatic (follow the keyboard layout)"},
    {"standard", "Standard (QWERTY)"},
    {"qwertz", "German, Slovenian, Polish (QWERTZ)"},
    {"azerty", "French (AZERTY)"},
    {"scancode", "By key position (any layout)"},
};
constexpr TChoice kTimingChoices[] = {
    {"48k", "Spectrum 48K (as the real machine plays)"},
    {"128k", "Spectrum 128K / +2 (3.5469 MHz, its own contention)"},
    {"pentagon", "Pentagon 128 (no contention, 48.8 frames a second)"},
    {"ideal", "Ideal (no memory contention)"},
};
constexpr TChoice kNotePreviewChoices[] = {
    {"row", "The note's whole row"},
    {"note", "The note alone"},
    {"off", "Nothing"},
};
constexpr TChoice kSoundChoices[] = {
    {"band-limited", "Band-limited, as the 16-bit export sounds"},
    {"classic", "Classic 8-bit sampler"},
};
constexpr TChoice kThemeChoices[] = {
    {"system", "Follow the system"},
    {"light", "Light"},
    {"dark", "Dark"},
};

template <std::size_t N>
QComboBox* ChoiceList(QWidget* parent, const char* name, const TChoice (&choices)[N]) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QLatin1String(name));
  for (const TChoice& choice : choices) list->addItem(QLatin1String(choice.Caption), QLatin1String(choice.Value));
  return list;
}

void Select(QComboBox& list, const QString& value) { list.setCurrentIndex(std::max(list.findData(value), 0)); }

}  // namespace

TOptionsDlg::TOptionsDlg(TRegSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("frmOptionsDlg"));
  setWindowTitle(QStringLiteral("Options"));

  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pgOptions"));
  auto* editor = new QWidget(pages);
  editor->setObjectName(QStringLiteral("tsEditor"));
  layoutColNumbers_ = new QCheckBox(QStringLiteral("Show &column numbers in song layout area"), editor);
  layoutColNumbers_->setObjectName(QStringLiteral("chkSongLayoutColNumbers"));
  auto* rows = new QGroupBox(QStringLiteral("Pattern Editor"), editor);
  rowDec_ = new QRadioButton(QStringLiteral("Display row numbers in Decimal"), rows);
  rowDec_->setObjectName(QStringLiteral("optPatternRowDec"));
  rowHex_ = new QRadioButton(QStringLiteral("Display row numbers in Hexadecimal"), rows);
  rowHex_->setObjectName(QStringLiteral("optPatternRowHex"));
  auto* rowsLayout = new QVBoxLayout(rows);
  rowsLayout->addWidget(rowDec_);
  rowsLayout->addWidget(rowHex_);

  noteKeys_ = ChoiceList(editor, "cboNoteKeyLayout", kNoteKeyChoices);
  timing_ = ChoiceList(editor, "cboTiming", kTimingChoices);
  theme_ = ChoiceList(editor, "cboTheme", kThemeChoices);
  sound_ = ChoiceList(editor, "cboSound", kSoundChoices);
  auto* choices = new QFormLayout;
  choices->addRow(QStringLiteral("&Note keys:"), noteKeys_);
  choices->addRow(QStringLiteral("&Machine timing:"), timing_);
  choices->addRow(QStringLiteral("&Theme:"), theme_);
  choices->addRow(QStringLiteral("&Sound (from the next start):"), sound_);

  auto* editorLayout = new QVBoxLayout(editor);
  editorLayout->addWidget(layoutColNumbers_);
  editorLayout->addWidget(rows);
  editorLayout->addLayout(choices);
  editorLayout->addStretch();
  pages->addTab(editor, QStringLiteral("&Editor"));

  auto* playing = new QWidget(pages);
  playing->setObjectName(QStringLiteral("tsPlaying"));
  notePreview_ = ChoiceList(playing, "cboNotePreview", kNotePreviewChoices);
  midiInput_ = new QComboBox(playing);
  midiInput_->setObjectName(QStringLiteral("cboMidiInput"));
  midiProblem_ = new QLabel(playing);
  midiProblem_->setObjectName(QStringLiteral("lblMidiProblem"));
  midiProblem_->setWordWrap(true);
  auto* playingChoices = new QFormLayout(playing);
  playingChoices->addRow(QStringLiteral("A typed note &previews:"), notePreview_);
  playingChoices->addRow(QStringLiteral("MIDI &keyboard:"), midiInput_);
  playingChoices->addRow(midiProblem_);
  pages->addTab(playing, QStringLiteral("&Playing"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(OkCancelButtons(*this));
}

void TOptionsDlg::showEvent(QShowEvent* event) {
  layoutColNumbers_->setChecked(settings_.ShowLayoutColNumbers());
  (settings_.PatternRowHex() ? rowHex_ : rowDec_)->setChecked(true);
  Select(*noteKeys_, settings_.NoteKeyLayout());
  Select(*timing_, settings_.Timing());
  Select(*theme_, settings_.Theme());
  Select(*notePreview_, settings_.NotePreview());
  // The ports there are now; the one chosen before stays listed while it is away.
  const midi::MidiPorts ports = midi::ListInputPorts();
  midiInput_->clear();
  midiInput_->addItem(QStringLiteral("None"), QString());
  for (const std::string& name : ports.names) midiInput_->addItem(QString::fromStdString(name), QString::fromStdString(name));
  const QString chosen = settings_.MidiInput();
  if (!chosen.isEmpty() && midiInput_->findData(chosen) < 0) {
    midiInput_->addItem(QStringLiteral("%1 (not connected)").arg(chosen), chosen);
  }
  Select(*midiInput_, chosen);
  midiProblem_->setText(QString::fromStdString(ports.problem));
  midiProblem_->setVisible(!ports.problem.empty());
  Select(*sound_, settings_.Sound());
  layoutColNumbers_->setFocus();
  QDialog::showEvent(event);
}

void TOptionsDlg::accept() {
  settings_.SetShowLayoutColNumbers(layoutColNumbers_->isChecked());
  settings_.SetPatternRowHex(rowHex_->isChecked());
  settings_.SetNoteKeyLayout(noteKeys_->currentData().toString());
  settings_.SetTiming(timing_->currentData().toString());
  settings_.SetTheme(theme_->currentData().toString());
  settings_.SetNotePreview(notePreview_->currentData().toString());
  settings_.SetMidiInput(midiInput_->currentData().toString());
  settings_.SetSound(sound_->currentData().toString());
  settings_.Save();
  QDialog::accept();
}

}  // namespace trillix::ui
