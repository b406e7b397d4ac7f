#pragma once
// The grids' colours, the same in the light and the dark theme.

#include <QColor>

namespace trillix::ui {

inline const QColor kGridTextColour{255, 156, 11};
inline const QColor kGridBackgroundColour{32, 32, 32};
// Row shades, each plainly apart from a plain row (contrast 1.5:1 and more) and from
// each other: every beat, every bar, the cursor's row.
inline const QColor kBeatRowColour{62, 64, 80};
inline const QColor kBarRowColour{80, 86, 108};
inline const QColor kCursorRowColour{110, 90, 40};
// The row being played, unlike the editing cursor's colour.
inline const QColor kPlayRowColour{40, 110, 60};

}  // namespace trillix::ui
