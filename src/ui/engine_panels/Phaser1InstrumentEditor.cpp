#include "ui/engine_panels/Phaser1InstrumentEditor.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "editing/EditHost.h"
#include "editing/PatternEditor.h"
#include "engines/EngineRegistry.h"
#include "playback/RowPreview.h"
#include "song/STSong.h"

namespace trillix::ui {

namespace {

constexpr int kMaxMultiple = 16;
constexpr int kMaxDetune = 9999;
constexpr int kMaxPhase = 255;
// The test note: F#3 on the phaser channel with its phase reset, at tempo 2.
constexpr std::uint8_t kTestNote = 24;
constexpr int kTestTempo = 2;

// A number box that takes any typed text: a number beyond the range becomes its nearest
// end, and text that is no number becomes 0 (limited to the range).
class LimitingSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QValidator::State validate(QString& text, int&) const override {
    return text.trimmed().isEmpty() ? QValidator::Intermediate : QValidator::Acceptable;
  }
  int valueFromText(const QString& text) const override {
    bool number = false;
    const qlonglong value = text.trimmed().toLongLong(&number);
    return static_cast<int>(std::clamp<qlonglong>(number ? value : 0, minimum(), maximum()));
  }
};

template <typename Box = QSpinBox>
QSpinBox* Field(QWidget* parent, const char* name, int max) {
  auto* box = new Box(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(0, max);
  box->setAccelerated(true);
  return box;
}

}  // namespace

TPhaser1InstrumentEditor::TPhaser1InstrumentEditor(TEditHost& host, TRowPreview* preview, QWidget* parent)
    : TEnginePanel(parent), host_(host), preview_(preview) {
  setObjectName(QStringLiteral("Phaser1InstrumentEditor"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  instrument_ = Field<LimitingSpinBox>(this, "udnP1Instrument", kP1InstrumentCount - 1);
  inUse_ = new QCheckBox(QStringLiteral("Currently in use"), this);
  inUse_->setObjectName(QStringLiteral("chkP1InstInUse"));
  multiple_ = Field(this, "udnP1Mult", kMaxMultiple);
  detune_ = Field(this, "udnP1Detune", kMaxDetune);
  phase_ = Field(this, "udnP1Phase", kMaxPhase);
  test_ = new QPushButton(QStringLiteral("Test"), this);
  test_->setObjectName(QStringLiteral("btnP1Test"));

  const std::pair<const char*, QSpinBox*> rows[] = {
      {"Instrument:", instrument_}, {"Multiple:", multiple_}, {"Detune:", detune_}, {"Phase:", phase_}};
  int row = 0;
  for (const auto& [caption, box] : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    grid->addWidget(box, row, 1);
    if (box == instrument_) grid->addWidget(inUse_, ++row, 0, 1, 2);
    ++row;
  }
  grid->addWidget(test_, row, 0, 1, 2);

  connect(instrument_, &QSpinBox::valueChanged, this, &TPhaser1InstrumentEditor::Refresh);
  // The box only shows the state: a click shows it again.
  connect(inUse_, &QCheckBox::clicked, this, &TPhaser1InstrumentEditor::Refresh);
  for (QSpinBox* box : {multiple_, detune_, phase_})
    connect(box, &QSpinBox::valueChanged, this, [this, box](int value) { StoreField(box, value); });
  connect(test_, &QPushButton::clicked, this, &TPhaser1InstrumentEditor::Test);
}

int TPhaser1InstrumentEditor::Instrument() const { return instrument_->value(); }

void TPhaser1InstrumentEditor::FollowCursor(int pattern, int row) {
  const int instrument = InstrumentInEffect(host_.Song().Patterns[static_cast<std::size_t>(pattern)], row);
  // A number past the last instrument names none; the choice stays.
  if (instrument <= instrument_->maximum() && instrument != Instrument()) SelectInstrument(instrument);
}

void TPhaser1InstrumentEditor::SelectInstrument(int instrument) {
  instrument_->setValue(instrument);
  Refresh();
}

void TPhaser1InstrumentEditor::Refresh() {
  const TSTSong& song = host_.Song();
  const int number = Instrument();
  const TP1Instrument& instrument = song.P1Instruments[static_cast<std::size_t>(number)];
  const QSignalBlocker quietMultiple(multiple_), quietDetune(detune_), quietPhase(phase_);
  inUse_->setChecked(song.IsInstrumentUsed(number));
  // A damaged file's values show limited to the fields' ranges; they are stored only
  // when the user changes them.
  multiple_->setValue(instrument.Multiple);
  detune_->setValue(instrument.Detune);
  phase_->setValue(instrument.Phase);
}

void TPhaser1InstrumentEditor::StoreField(QSpinBox* box, int value) {
  const auto number = static_cast<std::size_t>(Instrument());
  const TP1Instrument& now = host_.Song().P1Instruments[number];
  TP1Instrument changed = now;
  QString text;
  if (box == multiple_) {
    changed.Multiple = static_cast<std::uint8_t>(value);
    text = QStringLiteral("Instrument %1: Multiple %2");
  } else if (box == detune_) {
    changed.Detune = value;
    text = QStringLiteral("Instrument %1: Detune %2");
  } else {
    changed.Phase = static_cast<std::uint8_t>(value);
    text = QStringLiteral("Instrument %1: Phase %2");
  }
  if (changed == now) return;
  host_.CommitSongChange(text.arg(number).arg(value),
                         [number, changed](TSTSong& song) { song.P1Instruments[number] = changed; });
}

void TPhaser1InstrumentEditor::Test() {
  StopTest();
  if (preview_ == nullptr || !host_.Stopped()) return;
  // Every engine with this panel plays the instruments alike: the first one's image does.
  TPreviewRow row;
  row.Engine = EngineWithPanel(EnginePanel::Phaser1Instruments)->ListPosition;
  row.Tempo = kTestTempo;
  row.Chan2 = kTestNote;
  row.Chan1Aux = 1;  // phase reset
  row.Chan2Aux = static_cast<std::uint8_t>(Instrument());
  testing_ = preview_->Start(row, host_.Song());
}

void TPhaser1InstrumentEditor::StopTest() {
  if (testing_ && preview_) preview_->Stop();
  testing_ = false;
}

bool TPhaser1InstrumentEditor::Testing() const { return testing_ && preview_ && preview_->Playing(); }

}  // namespace trillix::ui
