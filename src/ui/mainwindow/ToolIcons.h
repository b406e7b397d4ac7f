#pragma once
// The toolbar's icons, drawn in the theme's text colour so that each reads against the
// toolbar in the light and the dark theme alike (the style's stock icons are dark and
// vanish on the dark toolbar).

#include <QColor>
#include <QIcon>

namespace trillix::ui {

enum class TToolIcon {
  New, Open, Save, Play, PlayFromCurrent, PlayPattern, Stop, PlayPatternFromCursor, PlaySongFromCursor,
  LoopPattern, FollowPlay, Compile, SongInfo
};

QIcon DrawToolIcon(TToolIcon icon, const QColor& ink);

}  // namespace trillix::ui
