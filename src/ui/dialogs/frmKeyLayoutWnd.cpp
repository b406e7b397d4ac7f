#include "ui/dialogs/frmKeyLayoutWnd.h"

#include <QAction>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>

namespace trillix::ui {
namespace {

struct TKeyLine {
  const char* Text;
  const char* Note;  // shown beside the text, may be empty
  bool Heading;
  bool KeyDiagram;   // drawn in a fixed-width font so the keys line up
};

constexpr TKeyLine kLines[] = {
    {"Piano Key Layout:-", "", true, false},
    {"2 3    5  6 7    9 0 ", "", false, true},
    {"Q W E R T Y U I O P ", "Current Octave + 1", false, true},
    {"S D    G H J     L ;", "", false, true},
    {"Z X C V B N M ,  . /", "Current Octave", false, true},
    {"Numeric Keypad:", "Keys 1- 5 set current octave.", true, false},
    {"Other Keys:", "", true, false},
    {"[A] or [1] - Insert a rest/note-off at the current location (not used by all beeper "
     "engines).", "", false, false},
    {"[Ins] - Insert a new row for the current channel (shift other notes and effects down).",
     "", false, false},
    {"[Shift]+[Ins] - Insert a new note only at the current location (shift other notes, but "
     "not effects, down).", "", false, false},
    {"[Del] - Delete the currently highlighted note.", "", false, false},
    {"[Ctrl]+[Del] - Delete the currently highlighted channel row (shift remaining notes and "
     "effects up).", "", false, false},
    {"[Shift]+[Del] - Delete the currently highlighted note only (shift remaining notes up).",
     "", false, false},
    {"[F5] - Play song", "", false, false},
    {"[F4] - Play current pattern", "", false, false},
    {"[F6] - Play song from current location", "", false, false},
    {"[F8] - Stop playback (also SPACE key)", "", false, false},
    {"[Shift]+[F4] - Play current pattern from the cursor's row", "", false, false},
    {"[Shift]+[F6] - Play song from current location at the cursor's row", "", false, false},
    {"[Ctrl]+[L] - Loop the pattern on or off", "", false, false},
    {"[Scroll Lock] - Follow the music on or off", "", false, false},
    {"[Ctrl]+[1] [2] [3] - Mute tone 1, tone 2, drums (click a channel caption too)", "", false, false},
    {"[Ctrl]+[Alt]+[1] [2] [3] - Solo tone 1, tone 2, drums (Ctrl+click a caption too)", "", false, false},
};

}  // namespace

TKeyLayoutWnd::TKeyLayoutWnd(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("frmKeyLayoutWnd"));
  setWindowTitle(QStringLiteral("Trillix Keyboard Layout"));
  auto* grid = new QGridLayout(this);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  int row = 0;
  for (const TKeyLine& line : kLines) {
    auto* text = new QLabel(QString::fromLatin1(line.Text), this);
    text->setTextFormat(Qt::PlainText);
    if (line.KeyDiagram) text->setFont(fixed);
    if (line.Heading) {
      QFont bold = text->font();
      bold.setBold(true);
      text->setFont(bold);
    }
    // A line with a note keeps to the first column, so the notes line up beside the key
    // rows; any other line spans both.
    if (*line.Note) {
      grid->addWidget(text, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
      grid->addWidget(new QLabel(QString::fromLatin1(line.Note), this), row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
      grid->addWidget(text, row, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    }
    ++row;
  }
  grid->setColumnStretch(1, 1);
  setFocusPolicy(Qt::StrongFocus);
  // Escape closes it, as it would a dialog.
  auto* close = new QAction(this);
  close->setShortcut(QKeySequence(Qt::Key_Escape));
  close->setShortcutContext(Qt::WindowShortcut);
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
}

}  // namespace trillix::ui
