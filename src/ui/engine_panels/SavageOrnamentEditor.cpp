#include "ui/engine_panels/SavageOrnamentEditor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "editing/EditHost.h"
#include "engines/EngineRegistry.h"
#include "machine/Machine48K.h"
#include "playback/EngineLoading.h"
#include "playback/PlayerThread.h"
#include "song/STSong.h"
#include "ui/app/RegSettings.h"

namespace trillix::ui {

namespace {

constexpr int kColumnWidth = 30;
// Test plays F#3 on channel 2 for one row of tempo 4, then three frames more.
constexpr std::uint8_t kTestNote = 24;
constexpr int kTestTempo = 4;
constexpr int kTestTailMs = 3 * 20;
constexpr int kTestVolume = 100;
constexpr int kLargestStep = 98;  // two digits, below 99

QString CellText(std::uint8_t value) {
  return value == kOrnamentValueEmpty ? QStringLiteral("...") : QString::number(value & kOrnamentStepMask);
}

// Bit 7 of the last value follows the Looped box.
void ApplyLooped(TSvgOrnament& ornament, bool looped) {
  if (ornament.Length < 1 || ornament.Length > kRowSlots) return;
  std::uint8_t& last = ornament.Values[ornament.Length];
  last = looped ? (last | kOrnamentLoopBit) : (last & kOrnamentStepMask);
}

}  // namespace

TSavageOrnamentEditor::TSavageOrnamentEditor(TEditHost& host, AudioOutput* device, QWidget* parent)
    : TEnginePanel(parent), host_(host), device_(device) {
  setObjectName(QStringLiteral("SavageOrnamentEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Ornament:"), this));
  number_ = new QSpinBox(this);
  number_->setObjectName(QStringLiteral("udnSvgOrnament"));
  number_->setRange(1, kSvgOrnamentCount - 1);  // ornament 0 is "no arpeggio"
  number_->setValue(1);
  top->addWidget(number_);
  inUse_ = new QCheckBox(QStringLiteral("Currently in use"), this);
  inUse_->setObjectName(QStringLiteral("chkSavageOrnInUse"));
  top->addWidget(inUse_);
  top->addStretch(1);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  looped_ = new QCheckBox(QStringLiteral("Looped"), this);
  looped_->setObjectName(QStringLiteral("chkOrnLooped"));
  middle->addWidget(looped_);
  middle->addStretch(1);
  test_ = new QPushButton(QStringLiteral("Test"), this);
  test_->setObjectName(QStringLiteral("btnSavageTest"));
  middle->addWidget(test_);
  layout->addLayout(middle);

  grid_ = new QTableWidget(1, kColumns, this);
  grid_->setObjectName(QStringLiteral("grdSVGOrnEdit"));
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setFixedHeight(grid_->horizontalHeader()->sizeHint().height() + grid_->rowHeight(0) +
                        grid_->horizontalScrollBar()->sizeHint().height() + 2 * grid_->frameWidth());
  for (int column = 0; column < kColumns; ++column) {
    auto* item = new QTableWidgetItem;
    item->setTextAlignment(Qt::AlignCenter);
    grid_->setItem(0, column, item);
  }
  grid_->installEventFilter(this);
  layout->addWidget(grid_);

  connect(number_, &QSpinBox::valueChanged, this, [this] { Refresh(); });
  // The box shows a fact of the song: a click only shows it again.
  connect(inUse_, &QCheckBox::clicked, this, [this] { Refresh(); });
  connect(looped_, &QCheckBox::clicked, this, [this](bool looped) {
    ChangeOrnament(QStringLiteral("Ornament looped"), [](TSTSong&, int) {}, looped);
  });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] { freshEntry_ = true; });
  connect(test_, &QPushButton::clicked, this, &TSavageOrnamentEditor::Test);
  grid_->setCurrentCell(0, 0);
  Refresh();
}

TSavageOrnamentEditor::~TSavageOrnamentEditor() { StopTest(); }

int TSavageOrnamentEditor::Ornament() const { return number_->value(); }

void TSavageOrnamentEditor::Refresh() {
  const TSTSong& song = host_.Song();
  const TSvgOrnament& ornament = song.SvgOrnaments[static_cast<std::size_t>(Ornament())];
  inUse_->setChecked(song.IsOrnamentUsed(Ornament()));
  for (int column = 0; column < kColumns; ++column) grid_->item(0, column)->setText(CellText(ornament.Values[column + 1]));
  // An empty ornament shows Looped, so that its first value starts out looped.
  const bool unlooped = ornament.Length > 0 && ornament.Length <= kRowSlots &&
                        ornament.Values[ornament.Length] < kOrnamentLoopBit;
  looped_->setChecked(!unlooped);
}

void TSavageOrnamentEditor::ChangeOrnament(const QString& text,
                                           const std::function<void(TSTSong&, int ornament)>& change, bool looped) {
  const int number = Ornament();
  host_.CommitSongChange(text, [&](TSTSong& song) {
    change(song, number);
    ApplyLooped(song.SvgOrnaments[static_cast<std::size_t>(number)], looped);
  });
  Refresh();
}

bool TSavageOrnamentEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    return HandleKey(key->key(), key->text());
  }
  return QWidget::eventFilter(watched, event);
}

// Keys of the value grid; true when the key is the grid's business.
bool TSavageOrnamentEditor::HandleKey(int key, const QString& text) {
  const int column = grid_->currentColumn();
  if (column < 0) return false;
  const bool looped = looped_->isChecked();
  const int slot = column + 1;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      grid_->setCurrentCell(0, column + 1 < kColumns ? column + 1 : 0);
      return true;
    case Qt::Key_Delete:
    case Qt::Key_Insert:
      ChangeOrnament(key == Qt::Key_Delete ? QStringLiteral("Delete ornament value") : QStringLiteral("Insert ornament value"),
                     [key, slot](TSTSong& song, int number) {
                       if (key == Qt::Key_Delete) song.DeleteOrnamentValue(number, slot);
                       else song.InsertOrnamentValue(number, slot);
                     },
                     looped);
      freshEntry_ = true;
      return true;
    case Qt::Key_Backspace: {
      const std::uint8_t value = host_.Song().SvgOrnaments[static_cast<std::size_t>(Ornament())].Values[slot];
      if (value == kOrnamentValueEmpty) return true;
      ChangeOrnament(QStringLiteral("Ornament value"), [slot](TSTSong& song, int number) {
        std::uint8_t& v = song.SvgOrnaments[static_cast<std::size_t>(number)].Values[slot];
        const int step = v & kOrnamentStepMask;
        v = static_cast<std::uint8_t>((v & kOrnamentLoopBit) | (step < 10 ? 0 : step / 10));
      }, looped);
      return true;
    }
    default:
      break;
  }
  if (text.size() != 1 || !text[0].isPrint()) return false;
  const TSvgOrnament& ornament = host_.Song().SvgOrnaments[static_cast<std::size_t>(Ornament())];
  // Values are only added directly after the last one.
  if (column > 0 && ornament.Values[column] == kOrnamentValueEmpty) return true;
  if (text[0].isDigit()) TypeDigit(column, text[0].digitValue());
  return true;
}

void TSavageOrnamentEditor::TypeDigit(int column, int digit) {
  const int slot = column + 1;
  const std::uint8_t value = host_.Song().SvgOrnaments[static_cast<std::size_t>(Ornament())].Values[slot];
  const int step = value & kOrnamentStepMask;
  if (value != kOrnamentValueEmpty && !freshEntry_ && step > kLargestStep) return;
  const bool fresh = freshEntry_;
  ChangeOrnament(QStringLiteral("Ornament value"), [=](TSTSong& song, int number) {
    TSvgOrnament& ornament = song.SvgOrnaments[static_cast<std::size_t>(number)];
    std::uint8_t& v = ornament.Values[slot];
    if (v == kOrnamentValueEmpty) {
      v = static_cast<std::uint8_t>(digit);
      ++ornament.Length;
    } else if (fresh) {
      v = static_cast<std::uint8_t>(digit);
    } else if (step * 10 + digit <= kLargestStep) {
      v = static_cast<std::uint8_t>(step * 10 + digit);
    }
  }, looped_->isChecked());
  freshEntry_ = false;
}

void TSavageOrnamentEditor::Test() {
  StopTest();
  if (device_ == nullptr || !host_.Stopped()) return;
  auto emu = std::make_unique<TSpecEmu>();
  const int image = EngineWithPanel(EnginePanel::SavageOrnaments)->ListPosition;
  LoadEngineImage(*emu, image);
  LoadSvgNote(*emu, kNoteEmpty, kTestNote, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint16_t>(Ornament()), 0, 0, 0,
              kTestTempo, host_.Song());
  const unsigned generation = ++testGeneration_;
  testPositions_ = 0;
  PlayerSettings settings;
  settings.engineIndex = image;
  settings.patternMode = true;  // muted once the row comes round again
  settings.volume = kTestVolume;
  settings.timing = TRegSettings().PlaybackTiming();
  PlayerCallbacks callbacks;
  callbacks.positionStarted = [this, generation] {
    QMetaObject::invokeMethod(this, [this, generation] { OnTestPositionStarted(generation); }, Qt::QueuedConnection);
  };
  tester_ = std::make_unique<TPlayerThread>(*device_, std::move(emu), settings, std::move(callbacks));
  tester_->Start();
}

void TSavageOrnamentEditor::OnTestPositionStarted(unsigned generation) {
  if (generation != testGeneration_ || ++testPositions_ < 2) return;
  // The row is over: let three more frames sound, then end the test.
  QTimer::singleShot(kTestTailMs, this, [this, generation] {
    if (generation == testGeneration_) StopTest();
  });
}

void TSavageOrnamentEditor::StopTest() {
  ++testGeneration_;
  if (tester_) tester_->Stop();
  tester_.reset();
}

bool TSavageOrnamentEditor::TestRunning() const { return tester_ && tester_->IsRunning(); }

}  // namespace trillix::ui
