#include "ui/frmSTMainWnd.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QUrl>

#include "audio/AudioDevice.h"
#include "machine/Machine48K.h"
#include "playback/EngineLoading.h"
#include "engines/EngineImages.h"
#include "song/STSong.h"
#include "ui/Cp1252.h"
#include "ui/Phaser1InstrumentEditor.h"
#include "ui/EngineLayouts.h"
#include "ui/GridView.h"
#include "ui/LoopStartStrip.h"
#include "ui/MRUList.h"
#include "ui/PatternGridModel.h"
#include "ui/PianoWidget.h"
#include "ui/PlaybackControl.h"
#include "ui/RegSettings.h"
#include "ui/SettingsStore.h"
#include "ui/SongLayoutModel.h"
#include "ui/SongSession.h"
#include "ui/UserPrompts.h"
#include "ui/frmKeyLayoutWnd.h"

namespace trillix::ui {
namespace {

constexpr int kRecentFilesShown = 5;
constexpr int kDefaultAutoIncrementIndex = 1;
constexpr int kKeyLayoutGap = 10;
const QSize kDefaultSize{1080, 700};
const QString kNothingToPlay = QStringLiteral("The song contains no patterns. There is nothing to play.");
constexpr auto kWindowGroup = "Window";
constexpr auto kGeometryKey = "Geometry";

// The build's help address; without one, the README installed with the program (or, run
// from the build tree, the one in the sources).
QUrl HelpAddress() {
  const QString address = QStringLiteral(TRILLIX_HELP_URL);
  if (!address.isEmpty()) return QUrl(address);
  const QFileInfo installed(QCoreApplication::applicationDirPath() + QStringLiteral("/" TRILLIX_README_FROM_BINDIR));
  return QUrl::fromLocalFile(installed.exists() ? installed.canonicalFilePath() : QStringLiteral(TRILLIX_SOURCE_README));
}

}  // namespace

TSTMainWnd::TSTMainWnd(TMainWndSetup setup, QWidget* parent)
    : QMainWindow(parent), arguments_(std::move(setup.Arguments)) {
  setObjectName(QStringLiteral("frmSTMainWnd"));
  recentFiles_ = std::make_unique<TMRUList>();
  recentFiles_->SetCapacity(kRecentFilesShown);
  recentFiles_->Load();
  settings_ = std::make_unique<TRegSettings>();
  prompts_ = setup.Prompts ? std::move(setup.Prompts) : std::make_unique<TDialogPrompts>(this);
  session_ = std::make_unique<TSongSession>(*prompts_, *recentFiles_);
  // Without a sound card the device stays silent and playback still keeps time.
  audio_ = std::make_unique<AudioDevice>();
  if (const std::string failure = audio_->Open(); !failure.empty()) {
    prompts_->Warn(QString::fromStdString(failure));
  }
  previewEmu_ = std::make_unique<TSpecEmu>();
  LoadEngineImage(*previewEmu_, kEngineSFX);
  playback_ = std::make_unique<TPlaybackControl>(*audio_, Song());

  actions_ = BuildMainMenus(*this);
  panels_ = BuildMainPanels(*this);
  patternModel_ = std::make_unique<TPatternGridModel>(Song());
  layoutModel_ = std::make_unique<TSongLayoutModel>(Song());
  panels_.PatternGrid->setModel(patternModel_.get());
  panels_.LayoutGrid->setModel(layoutModel_.get());
  keyLayout_ = new TKeyLayoutWnd(this);
  instrumentEditor_ = new TPhaser1InstrumentEditor(
      {[this]() -> const TSTSong& { return Song(); },
       [this](const QString& text, const std::function<void(TSTSong&)>& change) { CommitSongChange(text, change); },
       [this] { return Stopped(); }, audio_.get()},
      panels_.Phaser1Editor);
  panels_.Phaser1Editor->layout()->addWidget(instrumentEditor_);

  ConnectActions();
  ConnectPanels();
  setWindowTitle(session_->WindowTitle());
  ApplyOptions();
  Stop();
  RebuildRecentFiles();

  auto stored = OpenSettings();
  stored->beginGroup(QLatin1String(kWindowGroup));
  if (!restoreGeometry(stored->value(QLatin1String(kGeometryKey)).toByteArray())) resize(kDefaultSize);
  qApp->installEventFilter(this);
}

TSTMainWnd::~TSTMainWnd() {
  qApp->removeEventFilter(this);
  Stop();
}

TSTSong& TSTMainWnd::Song() { return session_->Song(); }
bool TSTMainWnd::Modified() const { return session_->Modified(); }
void TSTMainWnd::SetModified(bool modified) { session_->SetModified(modified); }

void TSTMainWnd::ConnectActions() {
  TSongSession* session = session_.get();
  connect(actions_.FileNew, &QAction::triggered, session, &TSongSession::New);
  connect(actions_.FileOpen, &QAction::triggered, session, &TSongSession::Open);
  connect(actions_.FileSave, &QAction::triggered, session, &TSongSession::Save);
  connect(actions_.FileSaveAs, &QAction::triggered, session, &TSongSession::SaveAs);
  connect(actions_.FileExit, &QAction::triggered, this, &QWidget::close);
  connect(actions_.FileMenu, &QMenu::triggered, this, [session](QAction* item) {
    if (item->objectName().startsWith(QLatin1String("mnuMRU")) && item->data().isValid()) {
      session->OpenRecent(item->data().toString().trimmed());
    }
  });
  connect(actions_.PlaySong, &QAction::triggered, this, &TSTMainWnd::PlaySong);
  connect(actions_.PlayPattern, &QAction::triggered, this, &TSTMainWnd::PlayPattern);
  connect(actions_.PlayFromCurrent, &QAction::triggered, this, &TSTMainWnd::PlayFromCurrent);
  connect(actions_.PlayStop, &QAction::triggered, this, &TSTMainWnd::Stop);
  connect(playback_.get(), &TPlaybackControl::positionStarted, this, &TSTMainWnd::FollowLayoutPosition);
  connect(playback_.get(), &TPlaybackControl::playRowChanged, this, &TSTMainWnd::MovePlayRow);
  connect(playback_.get(), &TPlaybackControl::finished, this, &TSTMainWnd::RestoreEditingCursor);
  for (QAction* item : actions_.Engines) {
    connect(item, &QAction::triggered, this, [this, item] { SelectEngine(item->data().toInt()); });
  }
  connect(actions_.EngineList, &QComboBox::activated, this, &TSTMainWnd::SelectEngine);
  connect(actions_.KeyLayout, &QAction::triggered, this, &TSTMainWnd::ShowKeyLayout);
  connect(actions_.OnlineHelp, &QAction::triggered, this, &TSTMainWnd::OpenOnlineHelp);

  connect(session, &TSongSession::aboutToChange, this, &TSTMainWnd::Stop);
  connect(session, &TSongSession::songReplaced, this, &TSTMainWnd::OnSongReplaced);
  connect(session, &TSongSession::titleChanged, this, &QWidget::setWindowTitle);
  connect(session, &TSongSession::recentFilesChanged, this, &TSTMainWnd::RebuildRecentFiles);
}

void TSTMainWnd::ConnectPanels() {
  const TMainPanels& p = panels_;
  connect(p.PatternNumber, &QSpinBox::valueChanged, this, &TSTMainWnd::ShowPattern);
  connect(p.PatternName, &QLineEdit::textEdited, this, [this](const QString& text) {
    Song().Patterns[static_cast<std::size_t>(PatternNumber())].Name = ToCp1252(text);
  });
  connect(p.PatternLength, &QSpinBox::valueChanged, this, &TSTMainWnd::StorePatternLength);
  connect(p.Tempo, &QSpinBox::valueChanged, this, &TSTMainWnd::StorePatternTempo);
  connect(p.AutoIncrement, &QComboBox::currentIndexChanged, this, [this](int step) {
    patternModel_->SetAutoIncrement(step);
    panels_.PatternGrid->setFocus();
  });
  connect(p.SongTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
    Song().Title = ToCp1252(text);
    SetModified(true);
  });
  connect(p.SongAuthor, &QLineEdit::textEdited, this, [this](const QString& text) {
    Song().Author = ToCp1252(text);
    SetModified(true);
  });
  connect(p.LayoutGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TSTMainWnd::OnLayoutCellSelected);
  connect(p.PatternGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TSTMainWnd::UpdatePianoMarkers);

  // While playing, the cursor may only sit in the play row and the playing position.
  p.PatternGrid->SetCellFilter([this](const QModelIndex& index) {
    return Stopped() || index.row() + 1 == playback_->PlayRow();
  });
  p.LayoutGrid->SetCellFilter([this](const QModelIndex& index) {
    return Stopped() || index.column() == playback_->SongPosition();
  });
}

void TSTMainWnd::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FirstShow();
}

void TSTMainWnd::FirstShow() {
  panels_.LayoutGrid->setCurrentIndex(layoutModel_->index(0, 0));
  SelectEngine(kEngineSFX);
  if (!arguments_.isEmpty() && !arguments_.constFirst().startsWith(QLatin1Char('-'))) {
    session_->OpenCommandLine(arguments_.constFirst());
  }
  RefreshLayout();
  ShowPattern(PatternNumber());
  panels_.PatternGrid->setCurrentIndex(patternModel_->index(0, 0));
  panels_.PatternGrid->setFocus();
  SetModified(false);
}

void TSTMainWnd::closeEvent(QCloseEvent* event) {
  Stop();
  if (!session_->ConfirmDiscard()) {
    event->ignore();
    return;
  }
  auto stored = OpenSettings();
  stored->beginGroup(QLatin1String(kWindowGroup));
  stored->setValue(QLatin1String(kGeometryKey), saveGeometry());
  keyLayout_->close();
  event->accept();
}

bool TSTMainWnd::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == this) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Keypad 1-5 choose the octave wherever the focus is; the key goes no further.
      if ((key->modifiers() & Qt::KeypadModifier) && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_5) {
        panels_.Octave->setValue(key->key() - Qt::Key_0);
        panels_.PatternGrid->setFocus();
        return true;
      }
      if (key->text() == QLatin1String(" ")) Stop();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TSTMainWnd::OnSongReplaced(TSongReplaced reason) {
  SetPatternNumber(0);
  RefreshLayout();
  SelectEngine(Song().EngineIndex());
  if (reason == TSongReplaced::New || reason == TSongReplaced::Opened) {
    panels_.AutoIncrement->setCurrentIndex(kDefaultAutoIncrementIndex);
  }
  panels_.PatternGrid->setFocus();
}

void TSTMainWnd::SelectEngine(int engine) {
  Stop();
  if (engine < 0 || engine >= kEngineCount) engine = kEngineSFX;
  engine_ = engine;
  LoadEngineImage(*previewEmu_, engine);
  Song().SetEngine(kEngineIds[static_cast<std::size_t>(engine)]);
  actions_.Engines[engine]->setChecked(true);
  patternModel_->SetEngine(engine);
  FitPatternColumns(*panels_.PatternGrid, EngineLayout(engine));
  ShowEngineEditor(engine);
  {
    const QSignalBlocker quiet(actions_.EngineList);
    actions_.EngineList->setCurrentIndex(engine);
  }
  SetModified(true);
  panels_.PatternGrid->setFocus();
}

void TSTMainWnd::ShowEngineEditor(int engine) {
  const TEngineEditor editor = EngineLayout(engine).Editor;
  panels_.Phaser1Editor->setVisible(editor == TEngineEditor::Phaser1);
  if (editor == TEngineEditor::Phaser1) instrumentEditor_->SelectInstrument(0);
  panels_.SavageEditor->setVisible(editor == TEngineEditor::Savage);
}

int TSTMainWnd::PatternNumber() const { return panels_.PatternNumber->value(); }

void TSTMainWnd::SetPatternNumber(int pattern) {
  {
    const QSignalBlocker quiet(panels_.PatternNumber);
    panels_.PatternNumber->setValue(pattern);
  }
  ShowPattern(PatternNumber());
}

void TSTMainWnd::ShowPattern(int pattern) {
  patternModel_->SetPattern(pattern);
  const TPattern& shown = Song().Patterns[static_cast<std::size_t>(pattern)];
  const QSignalBlocker quietName(panels_.PatternName);
  const QSignalBlocker quietLength(panels_.PatternLength);
  const QSignalBlocker quietTempo(panels_.Tempo);
  panels_.PatternName->setText(FromCp1252(shown.Name));
  panels_.PatternLength->setValue(shown.Length);
  panels_.Tempo->setValue(shown.Tempo);
  UpdatePianoMarkers();
}

void TSTMainWnd::StorePatternLength(int length) {
  Song().Patterns[static_cast<std::size_t>(PatternNumber())].Length = length;
  SetModified(true);
  patternModel_->Refill();
  UpdatePianoMarkers();
  panels_.PatternGrid->setFocus();
}

void TSTMainWnd::StorePatternTempo(int tempo) {
  Song().Patterns[static_cast<std::size_t>(PatternNumber())].Tempo = tempo;
  SetModified(true);
  panels_.PatternGrid->setFocus();
}

void TSTMainWnd::CommitSongChange(const QString& text, const std::function<void(TSTSong&)>& change) {
  Stop();
  change(Song());
  SetModified(true);
  RefreshLayout();
  ShowPattern(PatternNumber());
  instrumentEditor_->Refresh();
  statusBar()->showMessage(text, 2000);
}

void TSTMainWnd::RefreshLayout() {
  {
    const QSignalBlocker quietTitle(panels_.SongTitle);
    const QSignalBlocker quietAuthor(panels_.SongAuthor);
    panels_.SongTitle->setText(FromCp1252(Song().Title));
    panels_.SongAuthor->setText(FromCp1252(Song().Author));
  }
  FitLayoutGrid(*panels_.LayoutGrid, settings_->ShowLayoutColNumbers());
  layoutModel_->Refill();
  panels_.LoopStart->SetLoopStart(Song().LoopStart);
  const QModelIndex selected = panels_.LayoutGrid->currentIndex();
  if (selected.isValid()) {
    const std::uint8_t entry = Song().Layout[static_cast<std::size_t>(selected.column())];
    if (entry != kLayoutEmpty) SetPatternNumber(entry);
  }
}

void TSTMainWnd::OnLayoutCellSelected(const QModelIndex& index) {
  if (!index.isValid()) return;
  const std::uint8_t entry = Song().Layout[static_cast<std::size_t>(index.column())];
  if (entry != kLayoutEmpty) SetPatternNumber(entry);
}

void TSTMainWnd::UpdatePianoMarkers() {
  const QModelIndex cursor = panels_.PatternGrid->currentIndex();
  if (!cursor.isValid()) {
    panels_.Piano->SetMarkers(kNoteEmpty, kNoteEmpty);
    return;
  }
  const TPattern& shown = Song().Patterns[static_cast<std::size_t>(PatternNumber())];
  panels_.Piano->SetMarkers(shown.Chan1[cursor.row() + 1], shown.Chan2[cursor.row() + 1]);
}

void TSTMainWnd::ApplyOptions() {
  patternModel_->SetRowNumbersHex(settings_->PatternRowHex());
  RefreshLayout();
}

void TSTMainWnd::RebuildRecentFiles() {
  QList<QString> paths;
  for (int i = 0; i < recentFiles_->Count(); ++i) paths.append(recentFiles_->Get(i));
  RebuildRecentFileItems(*actions_.FileMenu, paths);
}

bool TSTMainWnd::Stopped() const { return playback_->Stopped(); }

void TSTMainWnd::Stop() {
  instrumentEditor_->StopTest();
  playback_->Stop();
}

void TSTMainWnd::PlaySong() { PlaySongFrom(0); }

void TSTMainWnd::PlayFromCurrent() {
  const QModelIndex selected = panels_.LayoutGrid->currentIndex();
  PlaySongFrom(selected.isValid() ? selected.column() : 0);
}

void TSTMainWnd::PlaySongFrom(int position) {
  Stop();
  if (Song().LayoutLength <= 0) {
    prompts_->Warn(kNothingToPlay);
    return;
  }
  if (position >= Song().LayoutLength) return;
  if (!EngineCanPlay()) return;
  if (!savedCursor_) savedCursor_ = TGridCell{panels_.PatternGrid->currentIndex().row(),
                                              panels_.PatternGrid->currentIndex().column()};
  playback_->StartSong(previewEmu_->EngineIndex(), position);
  FollowLayoutPosition(position);
  EnterPlayDisplay();
}

void TSTMainWnd::PlayPattern() {
  Stop();
  if (!EngineCanPlay()) return;
  if (!savedCursor_) savedCursor_ = TGridCell{panels_.PatternGrid->currentIndex().row(),
                                              panels_.PatternGrid->currentIndex().column()};
  playback_->StartPattern(previewEmu_->EngineIndex(), PatternNumber());
  EnterPlayDisplay();
}

// Without the engine's player the emulator would run silently and never report a row.
bool TSTMainWnd::EngineCanPlay() {
  const int engine = previewEmu_->EngineIndex();
  if (PlaybackImage(engine) != nullptr) return true;
  prompts_->Warn(QStringLiteral("The %1 player is not available, so nothing can be played with "
                                "this engine.")
                     .arg(QString::fromLatin1(kEngineNames[static_cast<std::size_t>(engine)])));
  return false;
}

// While playing, the pattern grid selects whole rows, which shows the play row.
void TSTMainWnd::EnterPlayDisplay() {
  panels_.PatternGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  MovePlayRow(1);
  panels_.PatternGrid->setFocus();
}

void TSTMainWnd::MovePlayRow(int row) {
  const int column = std::max(panels_.PatternGrid->currentIndex().column(), 0);
  panels_.PatternGrid->setCurrentIndex(patternModel_->index(row - 1, column));
  UpdatePianoMarkers();
}

// Showing a layout position shows its pattern.
void TSTMainWnd::FollowLayoutPosition(int position) {
  if (position < 0 || position >= kLayoutSlots) return;
  if (position < layoutModel_->columnCount()) {
    const QModelIndex cell = layoutModel_->index(0, position);
    if (panels_.LayoutGrid->currentIndex() == cell) {
      OnLayoutCellSelected(cell);  // the pattern panel may show another pattern meanwhile
    } else {
      panels_.LayoutGrid->setCurrentIndex(cell);
    }
  } else if (Song().Layout[static_cast<std::size_t>(position)] != kLayoutEmpty) {
    SetPatternNumber(Song().Layout[static_cast<std::size_t>(position)]);
  }
}

void TSTMainWnd::RestoreEditingCursor() {
  panels_.PatternGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  const TGridCell cell = TPlayFollower::RestoredCursor(
      savedCursor_.value_or(TGridCell{}), patternModel_->rowCount(), patternModel_->columnCount());
  savedCursor_.reset();
  panels_.PatternGrid->setCurrentIndex(patternModel_->index(cell.Row, cell.Column));
  UpdatePianoMarkers();
}

void TSTMainWnd::ShowKeyLayout() {
  // Below the lowest panel on the right: the engine editor when one is shown, else the keys.
  QWidget* above = panels_.KeysPanel;
  for (QWidget* editor : {static_cast<QWidget*>(panels_.Phaser1Editor),
                          static_cast<QWidget*>(panels_.SavageEditor)}) {
    if (editor->isVisible()) {
      above = editor;
      break;
    }
  }
  const int left = panels_.KeysPanel->mapToGlobal(QPoint(0, 0)).x();
  const int top = above->mapToGlobal(QPoint(0, above->height())).y() + kKeyLayoutGap;
  keyLayout_->move(left, top);
  keyLayout_->show();
  keyLayout_->raise();
}

void TSTMainWnd::OpenOnlineHelp() {
  const QUrl help = HelpAddress();
  if (!QDesktopServices::openUrl(help)) {
    prompts_->Warn(QStringLiteral("The online help at %1 could not be opened in a web browser.")
                       .arg(help.toString()));
  }
}

}  // namespace trillix::ui
