#include "ui/mainwindow/frmSTMainWnd.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>

#include "editing/EngineLayouts.h"
#include "editing/QtSongText.h"
#include "editing/SongEditStep.h"
#include "engines/EngineImages.h"
#include "machine/Machine48K.h"
#include "playback/EngineLoading.h"
#include "playback/PlayableSong.h"
#include "playback/RowPreview.h"
#include "engines/EngineRegistry.h"
#include "song/STSong.h"
#include "song/SongDelta.h"
#include "ui/app/MRUList.h"
#include "ui/app/RegSettings.h"
#include "ui/app/SettingsStore.h"
#include "ui/app/Theme.h"
#include "ui/dialogs/frmKeyLayoutWnd.h"
#include "ui/engine_panels/EnginePanel.h"
#include "ui/mainwindow/ImportCommands.h"
#include "ui/mainwindow/LayoutPanel.h"
#include "ui/mainwindow/MainDialogs.h"
#include "ui/mainwindow/PatternPanel.h"
#include "ui/mainwindow/PlayDisplay.h"
#include "ui/mainwindow/PlaybackControl.h"
#include "ui/mainwindow/Autosave.h"
#include "ui/mainwindow/RecoveryOffer.h"
#include "ui/mainwindow/SongSession.h"
#include "ui/mainwindow/StatusPanel.h"
#include "ui/mainwindow/TextBoxes.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/LoopStartStrip.h"
#include "ui/widgets/Oscilloscope.h"
#include "ui/widgets/PatternGridModel.h"
#include "ui/widgets/SongLayoutModel.h"

namespace trillix::ui {
namespace {

constexpr int kRecentFilesShown = 5;
constexpr int kDefaultAutoIncrementIndex = 1;
constexpr int kKeyLayoutGap = 10;
constexpr int kUndoSteps = 1000;
// The first window: this size, or most of a smaller screen.
const QSize kDefaultSize{1200, 800};
constexpr double kDefaultScreenShare = 0.92;
constexpr auto kWindowGroup = "Window";
constexpr auto kGeometryKey = "Geometry";
constexpr auto kGridZoomKey = "GridZoom";

// Letters typed into one text box in a row are one step of the edit history.
enum TMergeKey { kMergeTitle = 1, kMergeAuthor, kMergePatternName };

// Edit > Undo, Redo, Cut, Copy and Paste work in the text box being typed in, if any.
template <typename Command>
bool DoneInTextBox(Command command) {
  QLineEdit* edit = FocusedLineEdit();
  if (edit != nullptr) (edit->*command)();
  return edit != nullptr;
}

}  // namespace

TSTMainWnd::TSTMainWnd(TMainWndSetup setup, QWidget* parent)
    : QMainWindow(parent), sound_(std::move(setup.Sound)), arguments_(std::move(setup.Arguments)) {
  setObjectName(QStringLiteral("frmSTMainWnd"));
  recentFiles_ = std::make_unique<TMRUList>();
  recentFiles_->SetCapacity(kRecentFilesShown);
  recentFiles_->Load();
  settings_ = std::make_unique<TRegSettings>();
  prompts_ = setup.Prompts ? std::move(setup.Prompts) : std::make_unique<TDialogPrompts>(this);
  session_ = std::make_unique<TSongSession>(*prompts_, *recentFiles_);
  autosave_ = std::make_unique<TAutosave>(setup.RecoveryFolder, *prompts_);
  auto* autosaveTimer = new QTimer(this);
  autosaveTimer->setInterval(setup.AutosaveInterval);
  connect(autosaveTimer, &QTimer::timeout, this, &TSTMainWnd::UpdateRecoveryCopy);
  autosaveTimer->start();
  previewEmu_ = std::make_unique<TSpecEmu>();
  LoadEngineImage(*previewEmu_, kNewSongEngine);
  playback_ = std::make_unique<TPlaybackControl>(Sound(), Song());
  preview_ = std::make_unique<TRowPreview>(Sound(), [] { return TRegSettings().PlaybackTiming(); });
  beforeEdit_ = std::make_unique<TSTSong>();

  actions_ = BuildMainMenus(*this);
  panels_ = BuildMainPanels(*this);
  patternModel_ = std::make_unique<TPatternGridModel>(Song());
  layoutModel_ = std::make_unique<TSongLayoutModel>(Song());
  panels_.PatternGrid->setModel(patternModel_.get());
  panels_.LayoutGrid->setModel(layoutModel_.get());
  keyLayout_ = new TKeyLayoutWnd(this);
  enginePanels_ = std::make_unique<TEnginePanels>(panels_.EnginePanelFrames,
                                                  TEnginePanelServices{*this, *preview_, Sound()});
  status_ = std::make_unique<TStatusPanel>(*statusBar(), [this] { return playback_->ElapsedSeconds(); });
  panels_.Scope->SetSource(sound_.Heard);

  ConnectActions();
  ConnectEditing();
  pattern_ = std::make_unique<TPatternPanel>(*this, panels_, *patternModel_, *preview_, *status_, this);
  layout_ = std::make_unique<TLayoutPanel>(*this, panels_, *layoutModel_, *pattern_, *settings_,
                                           [this] { Stop(); }, this);
  playDisplay_ = std::make_unique<TPlayDisplay>(*this, panels_, *patternModel_, *playback_, *status_, *pattern_,
                                                *layout_, this);
  ConnectTextBoxes();
  ConnectMainDialogs(*this);
  ConnectImportCommands(*this);
  setWindowTitle(session_->WindowTitle());
  ApplyOptions();
  Stop();
  RebuildRecentFiles();

  auto stored = OpenSettings();
  stored->beginGroup(QLatin1String(kWindowGroup));
  gridZoom_ = std::clamp(stored->value(QLatin1String(kGridZoomKey)).toInt(), kMinGridZoom, kMaxGridZoom);
  ZoomGrids(gridZoom_);
  if (!restoreGeometry(stored->value(QLatin1String(kGeometryKey)).toByteArray())) {
    const QSize room = screen()->availableGeometry().size() * kDefaultScreenShare;
    resize(kDefaultSize.boundedTo(room));
  }
  qApp->installEventFilter(this);
}

TSTMainWnd::~TSTMainWnd() {
  qApp->removeEventFilter(this);
  Stop();
  enginePanels_->StopSound();  // a Test plays on the sound output, which goes before the panels
}

const TSTSong& TSTMainWnd::Song() const { return session_->Song(); }
TSTSong& TSTMainWnd::Song() { return session_->Song(); }
bool TSTMainWnd::Modified() const { return session_->Modified(); }
void TSTMainWnd::SetModified(bool modified) { session_->SetModified(modified); }
int TSTMainWnd::PatternNumber() const { return pattern_->Number(); }
void TSTMainWnd::SetPatternNumber(int pattern) { pattern_->SetNumber(pattern); }
const TPatternEditor& TSTMainWnd::PatternEditor() const { return pattern_->Editor(); }
TNoteKeyInput& TSTMainWnd::NoteKeys() { return pattern_->NoteKeys(); }

void TSTMainWnd::ConnectActions() {
  TSongSession* session = session_.get();
  connect(actions_.FileNew, &QAction::triggered, session, &TSongSession::New);
  connect(actions_.FileOpen, &QAction::triggered, session, &TSongSession::Open);
  connect(actions_.FileSave, &QAction::triggered, session, &TSongSession::Save);
  connect(actions_.FileSaveAs, &QAction::triggered, session, &TSongSession::SaveAs);
  connect(actions_.FileExit, &QAction::triggered, this, &QWidget::close);
  // Saved changes need no copy any more.
  connect(session, &TSongSession::saved, this, [this] { autosave_->Discard(); });
  connect(actions_.FileMenu, &QMenu::triggered, this, [session](QAction* item) {
    if (item->objectName().startsWith(QLatin1String("mnuMRU")) && item->data().isValid()) {
      session->OpenRecent(item->data().toString().trimmed());
    }
  });
  connect(actions_.PlaySong, &QAction::triggered, this, &TSTMainWnd::PlaySong);
  connect(actions_.PlayPattern, &QAction::triggered, this, &TSTMainWnd::PlayPattern);
  connect(actions_.PlayFromCurrent, &QAction::triggered, this, &TSTMainWnd::PlayFromCurrent);
  connect(actions_.PlayStop, &QAction::triggered, this, &TSTMainWnd::Stop);
  for (QAction* item : actions_.Engines) {
    connect(item, &QAction::triggered, this, [this, item] { SelectEngine(item->data().toInt()); });
  }
  connect(actions_.EngineList, &QComboBox::activated, this, &TSTMainWnd::SelectEngine);
  connect(actions_.KeyLayout, &QAction::triggered, this, &TSTMainWnd::ShowKeyLayout);
  connect(actions_.ZoomIn, &QAction::triggered, this, [this] { ZoomGridsBy(1); });
  connect(actions_.ZoomOut, &QAction::triggered, this, [this] { ZoomGridsBy(-1); });
  connect(actions_.ZoomReset, &QAction::triggered, this, [this] { ZoomGridsBy(-gridZoom_); });

  connect(session, &TSongSession::aboutToChange, this, &TSTMainWnd::Stop);
  connect(session, &TSongSession::songReplaced, this, &TSTMainWnd::OnSongReplaced);
  connect(session, &TSongSession::titleChanged, this, &QWidget::setWindowTitle);
  connect(session, &TSongSession::modifiedChanged, this, &QWidget::setWindowModified);
  connect(session, &TSongSession::recentFilesChanged, this, &TSTMainWnd::RebuildRecentFiles);
}

void TSTMainWnd::ConnectEditing() {
  QUndoStack& history = session_->History();
  history.setUndoLimit(kUndoSteps);
  connect(actions_.EditUndo, &QAction::triggered, this, &TSTMainWnd::Undo);
  connect(actions_.EditRedo, &QAction::triggered, this, &TSTMainWnd::Redo);
  connect(actions_.EditCut, &QAction::triggered, this, [this] {
    if (!DoneInTextBox(&QLineEdit::cut)) pattern_->Cut();
  });
  connect(actions_.EditCopy, &QAction::triggered, this, [this] {
    if (!DoneInTextBox(&QLineEdit::copy)) pattern_->Copy();
  });
  connect(actions_.EditPaste, &QAction::triggered, this, [this] {
    if (!DoneInTextBox(&QLineEdit::paste)) pattern_->Paste();
  });
  // The step names go into the menu ("Undo Paste").
  connect(&history, &QUndoStack::undoTextChanged, this, [this](const QString& step) {
    actions_.EditUndo->setText(step.isEmpty() ? QStringLiteral("&Undo") : QStringLiteral("&Undo %1").arg(step));
  });
  connect(&history, &QUndoStack::redoTextChanged, this, [this](const QString& step) {
    actions_.EditRedo->setText(step.isEmpty() ? QStringLiteral("&Redo") : QStringLiteral("&Redo %1").arg(step));
  });
}

// textChanged rather than textEdited: a box's own undo changes the song too.
void TSTMainWnd::ConnectTextBoxes() {
  connect(panels_.PatternName, &QLineEdit::textChanged, this, [this](const QString& text) {
    const auto pattern = static_cast<std::size_t>(PatternNumber());
    RecordSongChange(QStringLiteral("Rename the pattern"),
                     [&](TSTSong& song) { song.Patterns[pattern].Name = ToCp1252(text); }, kMergePatternName);
  });
  connect(panels_.SongTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
    RecordSongChange(QStringLiteral("Change the title"),
                     [&](TSTSong& song) { song.Title = ToCp1252(text); }, kMergeTitle);
  });
  connect(panels_.SongAuthor, &QLineEdit::textChanged, this, [this](const QString& text) {
    RecordSongChange(QStringLiteral("Change the author"),
                     [&](TSTSong& song) { song.Author = ToCp1252(text); }, kMergeAuthor);
  });
}

void TSTMainWnd::setVisible(bool visible) {
  QMainWindow::setVisible(visible);
  if (!visible || shown_) return;
  shown_ = true;
  FirstShow();
}

void TSTMainWnd::FirstShow() {
  if (!sound_.Failure.isEmpty()) {
    prompts_->Warn(sound_.Failure + QStringLiteral("\n\nTrillix carries on without sound: songs play "
                                                   "silently, keeping their time."));
  }
  panels_.LayoutGrid->setCurrentIndex(layoutModel_->index(0, 0));
  SelectEngine(kNewSongEngine);
  if (!arguments_.isEmpty() && !arguments_.constFirst().startsWith(QLatin1Char('-'))) {
    session_->OpenCommandLine(arguments_.constFirst());
  }
  RefreshLayout();
  pattern_->Show(PatternNumber());
  panels_.PatternGrid->setCurrentIndex(patternModel_->index(0, 0));
  panels_.PatternGrid->setFocus();
  pattern_->CopyWholePattern(0);
  SetModified(false);
  OfferRecovery(autosave_->Recovery(), *session_, *prompts_, [this] { return ending_; }, [this] { UpdateRecoveryCopy(); });
}

void TSTMainWnd::EndForSignal() {
  ending_ = true;
  Stop();
  autosave_->UpdateBeforeEnd(Song(), session_->FileName(), Modified());
}

void TSTMainWnd::UpdateRecoveryCopy() { autosave_->Update(Song(), session_->FileName(), Modified()); }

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
  autosave_->Discard();  // the changes were saved or deliberately discarded
  event->accept();
}

bool TSTMainWnd::eventFilter(QObject* watched, QEvent* event) {
  // Columns spread or close up as the pattern grid's width changes.
  if (event->type() == QEvent::Resize && watched == panels_.PatternGrid->viewport()) pattern_->FitColumns();
  if (event->type() == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == this) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Keypad 1-5 choose the octave wherever nothing is being typed; the key goes no
      // further. In a text box they type digits, such as a pattern length.
      const bool typing = IsTextInput(widget);
      if (!typing && (key->modifiers() & Qt::KeypadModifier) && key->key() >= Qt::Key_1 &&
          key->key() <= Qt::Key_5) {
        panels_.Octave->setValue(key->key() - Qt::Key_0);
        panels_.PatternGrid->setFocus();
        return true;
      }
      // In a text box the space bar types a space and the music plays on.
      if (key->text() == QLatin1String(" ") && !typing) Stop();
      // A character typed in the read-only octave or pattern box types nothing there: it
      // is dropped and the keys go back to the grid.
      const bool readOnlyNumber = widget == panels_.Octave || widget == panels_.PatternNumber ||
                                  widget->parent() == panels_.Octave || widget->parent() == panels_.PatternNumber;
      if (readOnlyNumber && !key->text().isEmpty() && key->text()[0].isPrint()) {
        panels_.PatternGrid->setFocus();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TSTMainWnd::OnSongReplaced(TSongReplaced reason) {
  autosave_->Discard();  // the song it kept was saved or deliberately discarded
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
  engine = SongEngineAt(engine).ListPosition;
  const std::string_view id = SongEngineAt(engine).Id;
  if (Song().Engine != id) {
    CommitSongChange(QStringLiteral("Change the beeper engine"), [id](TSTSong& song) { song.SetEngine(id); });
  }
  ShowEngine(engine);
  panels_.PatternGrid->setFocus();
}

void TSTMainWnd::ShowEngine(int engine) {
  engine_ = engine;
  LoadEngineImage(*previewEmu_, engine);
  actions_.Engines[engine]->setChecked(true);
  status_->SetEngine(QString::fromLatin1(SongEngineAt(engine).Name));
  pattern_->SetEngine(engine);
  enginePanels_->Show(SongEngineAt(engine).Panel);
  const QSignalBlocker quiet(actions_.EngineList);
  actions_.EngineList->setCurrentIndex(engine);
}

void TSTMainWnd::CommitSongChange(const QString& text, const std::function<void(TSTSong&)>& change,
                                  int mergeKey) {
  playback_->Stop();  // a note preview, which keeps nothing of the song, plays on
  RecordSongChange(text, change, mergeKey);
}

// Applies a change and records what it did as a step of the history; text boxes use it
// directly because typing a title must not stop the music.
void TSTMainWnd::RecordSongChange(const QString& text, const std::function<void(TSTSong&)>& change,
                                  int mergeKey) {
  *beforeEdit_ = Song();
  change(Song());
  TSongDelta delta = TSongDelta::Between(*beforeEdit_, Song());
  if (!delta.Empty()) {
    session_->History().push(new TSongEditStep(text, std::move(delta), Song(), mergeKey,
                                               [this](const TSongDelta& step) { ShowUndoneStep(step); }));
  }
  ShowSongChange();
  statusBar()->showMessage(text, 2000);
}

void TSTMainWnd::ShowImportedSong() {
  RefreshLayout();
  SelectEngine(Song().EngineIndex());
  SetPatternNumber(0);
  panels_.AutoIncrement->setCurrentIndex(kDefaultAutoIncrementIndex);
}

// The panels after an edit; the pattern shown stays the one being edited.
void TSTMainWnd::ShowSongChange() {
  ShowSongText();
  layoutModel_->Refill();
  panels_.LoopStart->SetLoopStart(Song().LoopStart);
  pattern_->Show(PatternNumber());
  enginePanels_->Refresh();  // "Currently in use" may change
  emit songChanged();
}

void TSTMainWnd::ShowSongText() {
  ShowText(*panels_.SongTitle, FromCp1252(Song().Title));
  ShowText(*panels_.SongAuthor, FromCp1252(Song().Author));
}

// After Undo or Redo: show the engine and a pattern the step changed.
void TSTMainWnd::ShowUndoneStep(const TSongDelta& delta) {
  if (Song().EngineIndex() != engine_) ShowEngine(Song().EngineIndex());
  const std::vector<int> touched = delta.Patterns();
  if (!touched.empty() && touched.front() <= kMaxPatternNumber &&
      std::find(touched.begin(), touched.end(), PatternNumber()) == touched.end()) {
    SetPatternNumber(touched.front());
  }
  ShowSongChange();
}

void TSTMainWnd::Undo() {
  if (DoneInTextBox(&QLineEdit::undo)) return;
  Stop();
  session_->History().undo();
}

void TSTMainWnd::Redo() {
  if (DoneInTextBox(&QLineEdit::redo)) return;
  Stop();
  session_->History().redo();
}

void TSTMainWnd::RefreshLayout() {
  ShowSongText();
  layout_->Refresh();
}

void TSTMainWnd::ApplyOptions() {
  NoteKeys().Reload();
  ApplyTheme(*qApp, ThemeChoiceFromSetting(settings_->Theme()));
  patternModel_->SetRowNumbersHex(settings_->PatternRowHex());
  RefreshLayout();
  pattern_->ShowCursorInStatus();
}

void TSTMainWnd::ZoomGridsBy(int steps) {
  const int zoom = std::clamp(gridZoom_ + steps, kMinGridZoom, kMaxGridZoom);
  if (zoom == gridZoom_) return;
  ZoomGrids(zoom);
  auto stored = OpenSettings();
  stored->beginGroup(QLatin1String(kWindowGroup));
  stored->setValue(QLatin1String(kGridZoomKey), zoom);
}

void TSTMainWnd::ZoomGrids(int steps) {
  gridZoom_ = steps;
  trillix::ui::ZoomGrids(panels_, steps);
  pattern_->FitColumns();
  layout_->FitGrid();
}

void TSTMainWnd::RebuildRecentFiles() {
  QList<QString> paths;
  for (int i = 0; i < recentFiles_->Count(); ++i) paths.append(recentFiles_->Get(i));
  RebuildRecentFileItems(*actions_.FileMenu, paths);
}

bool TSTMainWnd::Stopped() const { return playback_->Stopped(); }

void TSTMainWnd::Stop() {
  preview_->Stop();
  playback_->Stop();
}

void TSTMainWnd::PlaySong() { PlaySongFrom(0); }

void TSTMainWnd::PlayFromCurrent() { PlaySongFrom(layout_->SelectedPosition()); }

bool TSTMainWnd::PrepareToPlay(const std::optional<std::string>& problem) {
  Stop();
  if (problem) prompts_->Warn(QString::fromStdString(*problem));
  return !problem;
}

void TSTMainWnd::PlaySongFrom(int position) {
  if (!PrepareToPlay(SongPlaybackProblem(Song())) || position >= Song().LayoutLength || !EngineCanPlay()) return;
  enginePanels_->StopSound();  // one player on the sound output at a time
  playDisplay_->SaveEditingCursor();
  playback_->StartSong(previewEmu_->EngineIndex(), position);
  layout_->FollowPosition(position);
  playDisplay_->Enter();
}

void TSTMainWnd::PlayPattern() {
  const TPattern& pattern = Song().Patterns[static_cast<std::size_t>(PatternNumber())];
  if (!PrepareToPlay(PatternPlaybackProblem(pattern)) || !EngineCanPlay()) return;
  enginePanels_->StopSound();
  playDisplay_->SaveEditingCursor();
  playback_->StartPattern(previewEmu_->EngineIndex(), PatternNumber());
  playDisplay_->Enter();
}

// Without the engine's player the emulator would run silently and never report a row.
bool TSTMainWnd::EngineCanPlay() {
  const int engine = previewEmu_->EngineIndex();
  if (PlaybackImage(engine) != nullptr) return true;
  prompts_->Warn(QStringLiteral("The %1 player is not available, so nothing can be played with "
                                "this engine.")
                     .arg(QString::fromLatin1(SongEngineAt(engine).Name)));
  return false;
}

void TSTMainWnd::ShowKeyLayout() {
  // Below the lowest panel on the right: the engine panel when one is shown, else the keys.
  QWidget* above = enginePanels_->ShownFrame();
  if (above == nullptr) above = panels_.KeysPanel;
  const int left = panels_.KeysPanel->mapToGlobal(QPoint(0, 0)).x();
  const int top = above->mapToGlobal(QPoint(0, above->height())).y() + kKeyLayoutGap;
  // On a small screen the place below the panels may be off its bottom edge: the window
  // then moves up (and left) until all of it can be read.
  // Shown first, so that its size is the one it is drawn with.
  keyLayout_->show();
  const QRect area = screen()->availableGeometry();
  QRect wanted(QPoint(left, top), keyLayout_->frameGeometry().size());
  if (wanted.bottom() > area.bottom()) wanted.moveBottom(area.bottom());
  if (wanted.right() > area.right()) wanted.moveRight(area.right());
  wanted.moveTopLeft({std::max(wanted.left(), area.left()), std::max(wanted.top(), area.top())});
  keyLayout_->move(wanted.topLeft());
  keyLayout_->raise();
  keyLayout_->activateWindow();
  keyLayout_->setFocus();
}

}  // namespace trillix::ui
