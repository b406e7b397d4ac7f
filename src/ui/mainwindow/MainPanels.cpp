#include "ui/mainwindow/MainPanels.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "song/STSong.h"
#include "editing/EngineLayouts.h"
#include "ui/mainwindow/RowMarks.h"
#include "ui/widgets/ClampingSpinBox.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/PatternHeader.h"
#include "ui/widgets/LoopStartStrip.h"
#include "ui/widgets/Oscilloscope.h"
#include "ui/app/Palette.h"
#include "ui/widgets/PianoWidget.h"
#include "ui/app/Theme.h"

namespace trillix::ui {
namespace {

constexpr int kLayoutRowHeight = 17;
constexpr int kLayoutColumnWidth = 30;
constexpr int kPatternNameLimit = 64;
constexpr int kPatternNameShown = 16;  // characters
constexpr int kDefaultOctave = 3;
constexpr int kDefaultAutoIncrement = 1;
constexpr int kCellPadding = 8;
constexpr int kOuterMargin = 4;
constexpr int kMessageTime = 6000;  // ms
constexpr int kPanelMargin = 5;
constexpr int kRowPadding = 3;

// The form behind the panels: a quiet vertical gradient in the theme's backdrop colours.
class TGradientBackground : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, BackdropTop());
    gradient.setColorAt(1, BackdropBottom());
    painter.fillRect(rect(), gradient);
  }
};

// The rows follow the font, so that a smaller text also shows more rows.
void FitPatternRows(TGridView& grid) {
  grid.verticalHeader()->setMinimumSectionSize(1);
  grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + kRowPadding);
}

// The panels around the pattern grid keep their margins small: the room is the grid's.
void TightenPanel(QLayout& layout) {
  layout.setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
  layout.setSpacing(kPanelMargin);
}

QFrame* Panel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setAutoFillBackground(true);
  panel->setFrameShape(QFrame::StyledPanel);
  return panel;
}

QSpinBox* Configured(QSpinBox* box, const char* name, int min, int max, int value) {
  box->setObjectName(QLatin1String(name));
  box->setRange(min, max);
  box->setValue(value);
  box->setKeyboardTracking(false);  // a typed number counts when the box is left
  // A new value sends the keys back to the grid, and a step selects the box's text after
  // that: the selection would stay lit in a box that no longer has the keys.
  QObject::connect(box, &QSpinBox::valueChanged, box, [box] {
    QTimer::singleShot(0, box, [box] {
      if (!box->hasFocus()) box->findChild<QLineEdit*>()->deselect();
    });
  });
  return box;
}

// A number chosen with the arrows only.
QSpinBox* ReadOnlyUpDown(QWidget* parent, const char* name, int min, int max, int value) {
  QSpinBox* box = Configured(new QSpinBox(parent), name, min, max, value);
  box->findChild<QLineEdit*>()->setReadOnly(true);
  return box;
}

// A box to type a number into: one outside the range becomes its limit, with a message.
QSpinBox* NumberBox(QWidget* parent, const char* name, const QString& what, int min, int max, int value) {
  return Configured(new TClampingSpinBox(what, parent), name, min, max, value);
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// An edit box grows up to about `characters` wide and no further.
void CapWidth(QLineEdit& box, int characters) {
  box.setMaximumWidth(box.fontMetrics().averageCharWidth() * characters);
}

void StyleGrid(TGridView& grid) {
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Cells and row numbers line up in a fixed-width font; column captions are labels.
  grid.setFont(fixed);
  grid.verticalHeader()->setFont(fixed);
  grid.horizontalHeader()->setFont(QApplication::font());
  QPalette palette = grid.palette();
  palette.setColor(QPalette::Base, kGridBackgroundColour);
  palette.setColor(QPalette::Text, kGridTextColour);
  grid.setPalette(palette);
  grid.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid.verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid.horizontalHeader()->setHighlightSections(false);
  grid.verticalHeader()->setHighlightSections(false);
}

void BuildSongInfo(QWidget* parent, TMainPanels& p) {
  p.SongInfo = Panel(parent, "pnlSongInfo");
  auto* layout = new QGridLayout(p.SongInfo);
  TightenPanel(*layout);
  p.SongTitle = new QLineEdit(p.SongInfo);
  p.SongTitle->setObjectName(QStringLiteral("txtSongTitle"));
  p.SongAuthor = new QLineEdit(p.SongInfo);
  p.SongAuthor->setObjectName(QStringLiteral("txtSongAuthor"));
  auto* names = new QHBoxLayout;
  names->addWidget(Caption(p.SongInfo, QStringLiteral("Song Title:")));
  names->addWidget(p.SongTitle, 3);
  names->addWidget(Caption(p.SongInfo, QStringLiteral("by:")));
  names->addWidget(p.SongAuthor, 2);
  names->addStretch(1);
  CapWidth(*p.SongTitle, 48);
  CapWidth(*p.SongAuthor, 32);
  layout->addLayout(names, 0, 0);

  p.LayoutGrid = new TGridView(p.SongInfo);
  p.LayoutGrid->setObjectName(QStringLiteral("grdSong"));
  StyleGrid(*p.LayoutGrid);
  p.LayoutGrid->verticalHeader()->hide();
  p.LayoutGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.LayoutGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  p.LoopStart = new TLoopStartStrip(*p.LayoutGrid, p.SongInfo);
  layout->addWidget(p.LoopStart, 1, 0);
  layout->addWidget(p.LayoutGrid, 2, 0);
}

void BuildPatternPanel(QWidget* parent, TMainPanels& p) {
  p.PatternPanel = Panel(parent, "pnlPattern");
  auto* layout = new QVBoxLayout(p.PatternPanel);
  TightenPanel(*layout);
  auto* controls = new TFlowLayout;
  controls->setSpacing(kPanelMargin);
  p.PatternNumber = ReadOnlyUpDown(p.PatternPanel, "udnPatternNum", 0, kMaxPatternNumber, 0);
  p.PatternName = new QLineEdit(p.PatternPanel);
  p.PatternName->setObjectName(QStringLiteral("txtPatternName"));
  p.PatternName->setMaxLength(kPatternNameLimit);
  p.PatternLength = NumberBox(p.PatternPanel, "udnPatternLen", QStringLiteral("Length"), 1, kMaxPatternLength, 16);
  p.Tempo = NumberBox(p.PatternPanel, "udnTempo", QStringLiteral("Tempo"), kMinTempo, kMaxTempo, 14);
  p.AutoIncrement = new QComboBox(p.PatternPanel);
  p.AutoIncrement->setObjectName(QStringLiteral("cboAutoInc"));
  for (int step = 0; step <= 8; ++step) p.AutoIncrement->addItem(QString::number(step));
  p.AutoIncrement->setCurrentIndex(kDefaultAutoIncrement);
  const TRowMarks marks;
  p.RowsPerBeat =
      NumberBox(p.PatternPanel, "udnRowsPerBeat", QStringLiteral("Rows per beat"), 1, kMaxRowsPerBeat, marks.RowsPerBeat);
  p.RowsPerBeat->setToolTip(QStringLiteral("Rows per beat: every beat's first row is shaded"));
  p.RowsPerBar =
      NumberBox(p.PatternPanel, "udnRowsPerBar", QStringLiteral("Rows per bar"), 1, kMaxRowsPerBar, marks.RowsPerBar);
  p.RowsPerBar->setToolTip(QStringLiteral("Rows per bar: every bar's first row is shaded more strongly"));
  // One line of controls where the window is wide enough, so that the rows below have
  // the height; more lines where it is not.
  const std::pair<const char*, QWidget*> fields[] = {
      {"Pattern:", p.PatternNumber}, {"Name:", p.PatternName},       {"Length:", p.PatternLength},
      {"Tempo:", p.Tempo},           {"Auto Inc:", p.AutoIncrement}, {"Beat:", p.RowsPerBeat},
      {"Bar:", p.RowsPerBar}};
  for (const auto& [caption, field] : fields) {
    controls->AddPair(Caption(p.PatternPanel, QString::fromLatin1(caption)), field);
  }
  p.PatternName->setFixedWidth(p.PatternName->fontMetrics().averageCharWidth() * kPatternNameShown);
  layout->addLayout(controls);

  p.PatternGrid = new TGridView(p.PatternPanel);
  p.PatternGrid->setObjectName(QStringLiteral("grdPattern"));
  p.PatternGrid->setHorizontalHeader(new TPatternHeader(p.PatternGrid));
  StyleGrid(*p.PatternGrid);
  p.PatternGrid->SetHomeEndInColumn(true);
  FitPatternRows(*p.PatternGrid);
  p.PatternGrid->verticalHeader()->setMinimumWidth(kRowNumberColumnWidth);
  p.PatternGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(p.PatternGrid, 1);
}

QFrame* EditorPanel(QWidget* parent, const char* name, const QString& heading) {
  QFrame* panel = Panel(parent, name);
  auto* layout = new QVBoxLayout(panel);
  auto* title = Caption(panel, heading);
  title->setAlignment(Qt::AlignHCenter);
  layout->addWidget(title);
  panel->hide();
  return panel;
}

// The keys, the oscilloscope and the engine editor, in a column that scrolls when the
// window is too low for all of it, so it never holds the pattern grid to a few rows.
QScrollArea* BuildSideColumn(QWidget* parent, TMainPanels& p) {
  auto* scroller = new QScrollArea(parent);
  scroller->setObjectName(QStringLiteral("scrSideColumn"));
  scroller->setFrameShape(QFrame::NoFrame);
  // A click on the piano or the oscilloscope must leave the keys with the pattern grid.
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->viewport()->setAutoFillBackground(false);
  auto* column = new QWidget(scroller);
  column->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  p.KeysPanel = Panel(column, "pnlKeys");
  auto* keys = new QVBoxLayout(p.KeysPanel);
  auto* octaveRow = new QHBoxLayout;
  p.Octave = ReadOnlyUpDown(p.KeysPanel, "udnOctave", 1, 5, kDefaultOctave);
  octaveRow->addWidget(Caption(p.KeysPanel, QStringLiteral("Octave:")));
  octaveRow->addWidget(p.Octave);
  octaveRow->addStretch(1);
  keys->addLayout(octaveRow);
  p.Piano = new TPianoWidget(p.KeysPanel);
  keys->addWidget(p.Piano);
  layout->addWidget(p.KeysPanel);
  p.ScopePanel = Panel(column, "pnlScope");
  auto* scope = new QVBoxLayout(p.ScopePanel);
  p.Scope = new TOscilloscope(p.ScopePanel);
  scope->addWidget(p.Scope);
  layout->addWidget(p.ScopePanel);
  // Only one engine editor is shown at a time, in the same place.
  for (const TEnginePanelKind& kind : EnginePanelKinds()) {
    QFrame* frame = EditorPanel(column, kind.FrameName, QString::fromLatin1(kind.Heading));
    layout->addWidget(frame);
    p.EnginePanelFrames.push_back({&kind, frame});
  }
  layout->addStretch(1);
  scroller->setWidget(column);
  // As wide as the piano wants at most: extra width goes to the pattern grid.
  scroller->setMaximumWidth(column->sizeHint().width() + scroller->verticalScrollBar()->sizeHint().width());
  scroller->setMinimumWidth(column->minimumSizeHint().width() + scroller->verticalScrollBar()->sizeHint().width());
  return scroller;
}

}  // namespace

TMainPanels BuildMainPanels(QMainWindow& window) {
  TMainPanels p;
  auto* central = new TGradientBackground(&window);
  central->setObjectName(QStringLiteral("pnlBackground"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
  layout->setSpacing(kOuterMargin);
  BuildSongInfo(central, p);
  layout->addWidget(p.SongInfo);
  BuildPatternPanel(central, p);
  layout->addWidget(p.PatternPanel, 1);
  window.setCentralWidget(central);
  for (auto* box : central->findChildren<TClampingSpinBox*>()) {
    // Queued: the message comes after the one naming the change the new value makes.
    QObject::connect(
        box, &TClampingSpinBox::clamped, &window,
        [&window](const QString& message) { window.statusBar()->showMessage(message, kMessageTime); },
        Qt::QueuedConnection);
  }

  // The piano, the oscilloscope and the engine editor sit beside the grid in a panel that
  // can be closed, moved to the other side or floated; the window remembers where.
  p.SideDock = new QDockWidget(QStringLiteral("Keys, Scope and Engine"), &window);
  p.SideDock->setObjectName(QStringLiteral("dockSide"));
  p.SideDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  p.SideDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
  QScrollArea* side = BuildSideColumn(p.SideDock, p);
  side->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  p.SideDock->setWidget(side);
  window.addDockWidget(Qt::RightDockWidgetArea, p.SideDock);
  return p;
}

void FitPatternColumns(TGridView& grid, const TEngineLayout& layout) {
  const QFontMetrics cells(grid.font());
  const QFontMetrics headers(grid.horizontalHeader()->font());
  const int widestValue = std::max(cells.horizontalAdvance(QStringLiteral("Reset")),
                                   cells.horizontalAdvance(QStringLiteral("C#3")));
  const int markRoom = TPatternHeader::MarkAreaWidth(*grid.horizontalHeader());
  std::vector<int> widths;
  for (const TGridColumn& column : layout.Columns) {
    const int header = headers.horizontalAdvance(QLatin1String(column.Header)) + markRoom;
    const int value = column.Field == TCellField::Chan1Aux && layout.AuxIsPhaseReset
                          ? widestValue
                          : cells.horizontalAdvance(QStringLiteral("C#3"));
    widths.push_back(column.Shown ? std::max({column.Width, header + kCellPadding, value + kCellPadding}) : 0);
  }
  // A wide grid spreads its columns over its whole width instead of leaving a gap.
  const int natural = std::accumulate(widths.begin(), widths.end(), 0);
  const int room = grid.viewport()->width();
  const double spread = natural > 0 ? std::max(static_cast<double>(room) / natural, 1.0) : 1.0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const int column = static_cast<int>(i);
    grid.setColumnHidden(column, !layout.Columns[i].Shown);
    if (layout.Columns[i].Shown) grid.setColumnWidth(column, static_cast<int>(widths[i] * spread));
  }
  grid.verticalHeader()->setFixedWidth(std::max(
      kRowNumberColumnWidth, headers.horizontalAdvance(QStringLiteral("000")) + kCellPadding));
}

void ZoomGrids(const TMainPanels& panels, int steps) {
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(std::max(fixed.pointSizeF() + steps, 4.0));
  for (TGridView* grid : {panels.PatternGrid, panels.LayoutGrid}) {
    grid->setFont(fixed);
    grid->verticalHeader()->setFont(fixed);
  }
  FitPatternRows(*panels.PatternGrid);
}

void FitLayoutGrid(TGridView& grid, bool showColumnNumbers) {
  const QFontMetrics metrics(grid.font());
  const int rowHeight = std::max(kLayoutRowHeight, metrics.height() + 2);
  const int columnWidth =
      std::max(kLayoutColumnWidth, metrics.horizontalAdvance(QStringLiteral("255")) + kCellPadding);
  grid.verticalHeader()->setDefaultSectionSize(rowHeight);
  grid.horizontalHeader()->setDefaultSectionSize(columnWidth);
  grid.horizontalHeader()->setVisible(showColumnNumbers);
  const int header = showColumnNumbers ? grid.horizontalHeader()->sizeHint().height() : 0;
  grid.setFixedHeight(header + rowHeight + grid.horizontalScrollBar()->sizeHint().height() +
                      2 * grid.frameWidth() + 5);
}

}  // namespace trillix::ui
