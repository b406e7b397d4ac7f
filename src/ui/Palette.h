#pragma once
// The editor's colours.

#include <QColor>

namespace trillix::ui {

inline const QColor kPanelColour{64, 64, 64};
inline const QColor kPanelTextColour{255, 255, 255};
inline const QColor kGridTextColour{255, 156, 11};
inline const QColor kGridBackgroundColour{32, 32, 32};
inline const QColor kHighlightRowColour{0, 0, 0};
// The row being played, unlike the editing cursor's colour.
inline const QColor kPlayRowColour{40, 110, 60};
inline const QColor kToolbarColour{206, 206, 254};

}  // namespace trillix::ui
