#include "ui/MainPanels.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "song/STSong.h"
#include "ui/EngineLayouts.h"
#include "ui/GridView.h"
#include "ui/LoopStartStrip.h"
#include "ui/Palette.h"
#include "ui/PianoWidget.h"

namespace trillix::ui {
namespace {

constexpr int kPatternRowHeight = 18;
constexpr int kLayoutRowHeight = 17;
constexpr int kLayoutColumnWidth = 30;
constexpr int kPatternNameLimit = 64;
constexpr int kDefaultOctave = 3;
constexpr int kDefaultAutoIncrement = 1;
constexpr int kCellPadding = 8;

// The form behind the panels: a vertical gradient from black to blue in 256 bands.
class TGradientBackground : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int band = (height() + 255) / 192;
    for (int i = 0; i < 256; ++i) painter.fillRect(0, i * band, width(), band, QColor(0, 0, i));
  }
};

QFrame* Panel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, kPanelColour);
  palette.setColor(QPalette::WindowText, kPanelTextColour);
  panel->setPalette(palette);
  return panel;
}

QSpinBox* UpDown(QWidget* parent, const char* name, int min, int max, int value, bool readOnly) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setRange(min, max);
  box->setValue(value);
  box->setKeyboardTracking(false);  // a typed number counts when the box is left
  if (readOnly) box->findChild<QLineEdit*>()->setReadOnly(true);
  return box;
}

QLabel* Caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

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
  grid.setStyleSheet(QStringLiteral("QHeaderView::section { color: black; padding-left: 2px; }"));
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
  p.SongTitle = new QLineEdit(p.SongInfo);
  p.SongTitle->setObjectName(QStringLiteral("txtSongTitle"));
  p.SongAuthor = new QLineEdit(p.SongInfo);
  p.SongAuthor->setObjectName(QStringLiteral("txtSongAuthor"));
  auto* names = new QHBoxLayout;
  names->addWidget(Caption(p.SongInfo, QStringLiteral("Song Title:")));
  names->addWidget(p.SongTitle, 3);
  names->addWidget(Caption(p.SongInfo, QStringLiteral("by:")));
  names->addWidget(p.SongAuthor, 2);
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
  auto* controls = new QGridLayout;
  p.PatternNumber = UpDown(p.PatternPanel, "udnPatternNum", 0, kMaxPatternNumber, 0, true);
  p.PatternName = new QLineEdit(p.PatternPanel);
  p.PatternName->setObjectName(QStringLiteral("txtPatternName"));
  p.PatternName->setMaxLength(kPatternNameLimit);
  p.PatternLength = UpDown(p.PatternPanel, "udnPatternLen", 1, kMaxPatternLength, 16, false);
  p.Tempo = UpDown(p.PatternPanel, "udnTempo", kMinTempo, kMaxTempo, 14, false);
  p.AutoIncrement = new QComboBox(p.PatternPanel);
  p.AutoIncrement->setObjectName(QStringLiteral("cboAutoInc"));
  for (int step = 0; step <= 8; ++step) p.AutoIncrement->addItem(QString::number(step));
  p.AutoIncrement->setCurrentIndex(kDefaultAutoIncrement);
  controls->addWidget(Caption(p.PatternPanel, QStringLiteral("Pattern:")), 0, 0);
  controls->addWidget(p.PatternNumber, 0, 1);
  controls->addWidget(Caption(p.PatternPanel, QStringLiteral("Name:")), 0, 2);
  controls->addWidget(p.PatternName, 0, 3, 1, 3);
  controls->addWidget(Caption(p.PatternPanel, QStringLiteral("Length:")), 1, 0);
  controls->addWidget(p.PatternLength, 1, 1);
  controls->addWidget(Caption(p.PatternPanel, QStringLiteral("Tempo:")), 1, 2);
  controls->addWidget(p.Tempo, 1, 3);
  controls->addWidget(Caption(p.PatternPanel, QStringLiteral("Auto Inc:")), 1, 4);
  controls->addWidget(p.AutoIncrement, 1, 5);
  layout->addLayout(controls);

  p.PatternGrid = new TGridView(p.PatternPanel);
  p.PatternGrid->setObjectName(QStringLiteral("grdPattern"));
  StyleGrid(*p.PatternGrid);
  const int rowHeight = std::max(kPatternRowHeight, p.PatternGrid->fontMetrics().height() + 4);
  p.PatternGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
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

QWidget* BuildSideColumn(QWidget* parent, TMainPanels& p) {
  auto* column = new QWidget(parent);
  column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);  // the grids take the room
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  p.KeysPanel = Panel(column, "pnlKeys");
  auto* keys = new QVBoxLayout(p.KeysPanel);
  auto* octaveRow = new QHBoxLayout;
  p.Octave = UpDown(p.KeysPanel, "udnOctave", 1, 5, kDefaultOctave, true);
  octaveRow->addWidget(Caption(p.KeysPanel, QStringLiteral("Octave:")));
  octaveRow->addWidget(p.Octave);
  octaveRow->addStretch(1);
  keys->addLayout(octaveRow);
  p.Piano = new TPianoWidget(p.KeysPanel);
  keys->addWidget(p.Piano);
  layout->addWidget(p.KeysPanel);
  // Only one engine editor is shown at a time, in the same place.
  p.Phaser1Editor = EditorPanel(column, "pnlPhaser1Ed", QStringLiteral("- Phaser1 Instrument Editor -"));
  p.SavageEditor = EditorPanel(column, "pnlSavageOrnEditor", QStringLiteral("- Savage Ornament Editor -"));
  layout->addWidget(p.Phaser1Editor);
  layout->addWidget(p.SavageEditor);
  layout->addStretch(1);
  return column;
}

}  // namespace

TMainPanels BuildMainPanels(QMainWindow& window) {
  TMainPanels p;
  auto* central = new TGradientBackground(&window);
  central->setObjectName(QStringLiteral("pnlBackground"));
  auto* layout = new QVBoxLayout(central);
  BuildSongInfo(central, p);
  layout->addWidget(p.SongInfo);
  auto* lower = new QHBoxLayout;
  BuildPatternPanel(central, p);
  lower->addWidget(p.PatternPanel, 1);
  lower->addWidget(BuildSideColumn(central, p), 0);
  layout->addLayout(lower, 1);
  window.setCentralWidget(central);
  return p;
}

void FitPatternColumns(TGridView& grid, const TEngineLayout& layout) {
  const QFontMetrics cells(grid.font());
  const QFontMetrics headers(grid.horizontalHeader()->font());
  const int widestValue = std::max(cells.horizontalAdvance(QStringLiteral("Reset")),
                                   cells.horizontalAdvance(QStringLiteral("C#3")));
  for (std::size_t i = 0; i < layout.Columns.size(); ++i) {
    const TGridColumn& column = layout.Columns[i];
    const int header = headers.horizontalAdvance(QLatin1String(column.Header));
    const int value = column.Field == TCellField::Chan1Aux && layout.AuxIsPhaseReset
                          ? widestValue
                          : cells.horizontalAdvance(QStringLiteral("C#3"));
    grid.setColumnWidth(static_cast<int>(i),
                        std::max({column.Width, header + kCellPadding, value + kCellPadding}));
  }
  grid.verticalHeader()->setFixedWidth(std::max(
      kRowNumberColumnWidth, headers.horizontalAdvance(QStringLiteral("000")) + kCellPadding));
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
