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
#include <utility>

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
#include "ui/mainwindow/ChannelMutes.h"
#include "ui/mainwindow/ImportCommands.h"
#include "ui/mainwindow/KeyListWindow.h"
#include "ui/mainwindow/LayoutPanel.h"
#include "ui/mainwindow/MainDialogs.h"
#include "ui/mainwindow/MidiKeyboard.h"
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
#include "ui/widgets/PatternHeader.h"
#include "ui/widgets/SongLayoutModel.h"

namespace trillix::ui {
namespace {

constexpr int kRecentFilesShown = 5;
constexpr int kDefaultAutoIncrementIndex = 1;
constexpr int kKeyLayoutGap = 10;
constexpr int kUndoSteps = 1000;
constexpr auto kWindowGroup = "Window";
constexpr auto kGeometryKey = "Geometry";
constexpr auto kDockStateKey = "Docks";
constexpr int kSideDockShare = 40;  // percent of the window's width
constexpr auto kGridZoomKey = "GridZoom";

constexpr int kSemitonesPerOctave = 12;
const QString kBlockLeavesRange =
    QStringLiteral("Transposing the block by this much would cause one or more notes to fall outside of the "
                   "supported range, so the block was left as it was.");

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
  AddPanelToggle(actions_, *panels_.SideDock);
  patternModel_ = std::make_unique<TPatternGridModel>(Song());
  layoutModel_ = std::make_unique<TSongLayoutModel>(Song());
  panels_.PatternGrid->setModel(patternModel_.get());
  panels_.LayoutGrid->setModel(layoutModel_.get());
  keyLayout_ = new TKeyLayoutWnd(this);
  keyList_ = new TKeyListWindow(this);
  enginePanels_ = std::make_unique<TEnginePanels>(panels_.EnginePanelFrames,
                                                  TEnginePanelServices{*this, *preview_, Sound()});
  status_ = std::make_unique<TStatusPanel>(*statusBar(), [this] { return playback_->ElapsedSeconds(); });
  panels_.Scope->SetSource(sound_.Heard);

  ConnectActions();
  ConnectEditing();
  pattern_ = std::make_unique<TPatternPanel>(*this, panels_, *patternModel_, *preview_, *status_, this);
  layout_ = std::make_unique<TLayoutPanel>(*this, panels_, *layoutModel_, *pattern_, *settings_, this);
  playDisplay_ = std::make_unique<TPlayDisplay>(*this, panels_, *patternModel_, *playback_, *status_, *pattern_,
                                                *layout_, this);
  // The pattern grid's captions are a TPatternHeader (MainPanels), with room for marks.
  channelMutes_ = std::make_unique<TChannelMutes>(
      actions_, *static_cast<TPatternHeader*>(panels_.PatternGrid->horizontalHeader()), *patternModel_, *playback_,
      *pattern_, this);
  midiKeyboard_ = std::make_unique<TMidiKeyboard>(*pattern_, *statusBar(), this);
  actions_.FollowPlay->setChecked(settings_->FollowPlay());
  playDisplay_->SetFollow(settings_->FollowPlay());
  connect(actions_.FollowPlay, &QAction::toggled, this, [this](bool follow) {
    playDisplay_->SetFollow(follow);
    settings_->SetFollowPlay(follow);
    settings_->Save();
  });
  ConnectTextBoxes();
  ConnectRowMarks();
  connect(panels_.PatternGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cell) {
            if (cell.isValid()) enginePanels_->FollowCursor(PatternNumber(), cell.row() + 1);
          });
  // Starts inside the pattern shown or the position selected are kept ready as the song,
  // the pattern or the position changes.
  const auto keepRowStarts = [this] {
    playback_->KeepRowStarts(previewEmu_->EngineIndex(), PatternNumber(), layout_->SelectedPosition());
  };
  // Only a change of what the cells hold: the play row's and the marks' colours do not count.
  connect(patternModel_.get(), &QAbstractItemModel::dataChanged, this,
          [keepRowStarts](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) keepRowStarts();
          });
  connect(panels_.LayoutGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, keepRowStarts);
  connect(this, &TSTMainWnd::songChanged, this, keepRowStarts);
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
  // The first start fills the screen; afterwards the window opens as it was left.
  if (!restoreGeometry(stored->value(QLatin1String(kGeometryKey)).toByteArray())) {
    setGeometry(screen()->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  }
  sideDockPlaced_ = restoreState(stored->value(QLatin1String(kDockStateKey)).toByteArray());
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
  connect(actions_.PlayPatternFromCursor, &QAction::triggered, this, &TSTMainWnd::PlayPatternFromCursor);
  connect(actions_.PlaySongFromCursor, &QAction::triggered, this, &TSTMainWnd::PlaySongFromCursor);
  connect(actions_.LoopPattern, &QAction::toggled, this, [this](bool loop) { playback_->SetLoopPattern(loop); });
  for (QAction* item : actions_.Engines) {
    connect(item, &QAction::triggered, this, [this, item] { SelectEngine(item->data().toInt()); });
  }
  connect(actions_.EngineList, &QComboBox::activated, this, &TSTMainWnd::SelectEngine);
  connect(actions_.KeyLayout, &QAction::triggered, this, &TSTMainWnd::ShowKeyLayout);
  connect(actions_.KeyList, &QAction::triggered, this, [this] {
    keyList_->show();
    keyList_->raise();
    keyList_->activateWindow();
  });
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
  const std::pair<QAction*, int> transpositions[] = {{actions_.BlockSemitoneUp, 1},
                                                     {actions_.BlockSemitoneDown, -1},
                                                     {actions_.BlockOctaveUp, kSemitonesPerOctave},
                                                     {actions_.BlockOctaveDown, -kSemitonesPerOctave}};
  for (const auto& [action, shift] : transpositions) {
    connect(action, &QAction::triggered, this, [this, shift] {
      if (!pattern_->TransposeSelection(shift)) prompts_->Warn(kBlockLeavesRange);
    });
  }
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

void TSTMainWnd::ConnectRowMarks() {
  for (QSpinBox* box : {panels_.RowsPerBeat, panels_.RowsPerBar}) {
    connect(box, &QSpinBox::valueChanged, this, [this] {
      SaveRowMarks(session_->FileName(), ShownRowMarks());
      ShowRowMarks(ShownRowMarks());
      panels_.PatternGrid->setFocus();
    });
  }
  // A song saved under a new name keeps its marks there.
  connect(session_.get(), &TSongSession::saved, this,
          [this] { SaveRowMarks(session_->FileName(), ShownRowMarks()); });
  ShowRowMarks(LoadRowMarks(session_->FileName()));
}

TRowMarks TSTMainWnd::ShownRowMarks() const {
  return {panels_.RowsPerBeat->value(), panels_.RowsPerBar->value()};
}

void TSTMainWnd::ShowRowMarks(const TRowMarks& marks) {
  const QSignalBlocker quietBeat(panels_.RowsPerBeat);
  const QSignalBlocker quietBar(panels_.RowsPerBar);
  panels_.RowsPerBeat->setValue(marks.RowsPerBeat);
  panels_.RowsPerBar->setValue(marks.RowsPerBar);
  patternModel_->SetRowMarks(marks.RowsPerBeat, marks.RowsPerBar);
}

void TSTMainWnd::setVisible(bool visible) {
  QMainWindow::setVisible(visible);
  if (!visible || shown_) return;
  shown_ = true;
  FirstShow();
}

void TSTMainWnd::WarnNoSound(const QString& failure) {
  if (ending_) return;
  prompts_->Warn(failure + QStringLiteral("\n\nTrillix carries on without sound: songs play "
                                          "silently, keeping their time."));
}

void TSTMainWnd::FirstShow() {
  // The side panel starts with a share of the width, so that on a small screen the
  // pattern grid keeps the larger part; afterwards it keeps the width it was given.
  if (!sideDockPlaced_) resizeDocks({panels_.SideDock}, {width() * kSideDockShare / 100}, Qt::Horizontal);
  if (!sound_.Failure.isEmpty()) WarnNoSound(sound_.Failure);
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
  stored->setValue(QLatin1String(kDockStateKey), saveState());
  keyLayout_->close();
  keyList_->close();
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
  ShowRowMarks(LoadRowMarks(session_->FileName()));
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
  HandEditToPlayer();
  emit songChanged();
}

// The music playing goes on with the edited song from its next row; a song that cannot
// be played goes on as it was, and the status bar says why.
void TSTMainWnd::HandEditToPlayer() {
  if (Stopped()) return;
  const std::optional<std::string> problem =
      playback_->PlayingPattern()
          ? PatternPlaybackProblem(Song().Patterns[static_cast<std::size_t>(playback_->PlayedPattern())])
          : SongPlaybackProblem(Song());
  if (problem) {
    statusBar()->showMessage(QStringLiteral("Playing on without the last change: %1").arg(QString::fromStdString(*problem)));
    return;
  }
  playback_->SongEdited();
}

void TSTMainWnd::ShowSongText() {
  ShowText(*panels_.SongTitle, FromCp1252(Song().Title));
  ShowText(*panels_.SongAuthor, FromCp1252(Song().Author));
}

// After Undo or Redo: show the engine and a pattern the step changed.
void TSTMainWnd::ShowUndoneStep(const TSongDelta& delta) {
  if (Song().EngineIndex() != engine_) {
    Stop();  // another engine's player cannot go on where this one is
    ShowEngine(Song().EngineIndex());
  }
  const std::vector<int> touched = delta.Patterns();
  if (!touched.empty() && touched.front() <= kMaxPatternNumber &&
      std::find(touched.begin(), touched.end(), PatternNumber()) == touched.end()) {
    SetPatternNumber(touched.front());
  }
  ShowSongChange();
}

void TSTMainWnd::Undo() {
  if (DoneInTextBox(&QLineEdit::undo)) return;
  session_->History().undo();
}

void TSTMainWnd::Redo() {
  if (DoneInTextBox(&QLineEdit::redo)) return;
  session_->History().redo();
}

void TSTMainWnd::RefreshLayout() {
  ShowSongText();
  layout_->Refresh();
}

void TSTMainWnd::ApplyOptions() {
  NoteKeys().Reload();
  const QString preview = settings_->NotePreview();
  pattern_->SetNotePreview(preview == QLatin1String("off")    ? TNotePreview::Off
                           : preview == QLatin1String("note") ? TNotePreview::NoteAlone
                                                              : TNotePreview::WholeRow);
  midiKeyboard_->Connect(settings_->MidiInput());
  ApplyTheme(*qApp, ThemeChoiceFromSetting(settings_->Theme()));
  PaintToolIcons(actions_);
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

void TSTMainWnd::PlaySongFrom(int position, int row) {
  if (!PrepareToPlay(SongPlaybackProblem(Song())) || position >= Song().LayoutLength || !EngineCanPlay()) return;
  if (row > 0 && !PrepareToPlay(StartPlaceProblem(Song(), position, row))) return;
  enginePanels_->StopSound();  // one player on the sound output at a time
  playDisplay_->SaveEditingCursor();
  playback_->StartSong(previewEmu_->EngineIndex(), position, row);
  layout_->FollowPosition(position);
  playDisplay_->Enter(row + 1);
}

void TSTMainWnd::PlayPattern() { PlayPatternFrom(0); }

void TSTMainWnd::PlayPatternFrom(int row) {
  const TPattern& pattern = Song().Patterns[static_cast<std::size_t>(PatternNumber())];
  if (!PrepareToPlay(PatternPlaybackProblem(pattern)) || !EngineCanPlay()) return;
  enginePanels_->StopSound();
  playDisplay_->SaveEditingCursor();
  playback_->StartPattern(previewEmu_->EngineIndex(), PatternNumber(), std::clamp(row, 0, pattern.Length - 1));
  playDisplay_->Enter(std::clamp(row, 0, pattern.Length - 1) + 1);
}

// The pattern grid cursor's row, counted from 0 as the grid shows it.
int TSTMainWnd::CursorRow() const { return std::max(panels_.PatternGrid->currentIndex().row(), 0); }

void TSTMainWnd::PlayPatternFromCursor() { PlayPatternFrom(CursorRow()); }

void TSTMainWnd::PlaySongFromCursor() { PlaySongFrom(layout_->SelectedPosition(), CursorRow()); }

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
