#pragma once
// The colour theme of the editor's windows and dialogs: "system" (the desktop's own
// colours), "light" or "dark". The editing panels keep their own colours.

#include <QString>

namespace trillix::ui {

void ApplyTheme(const QString& theme);

}  // namespace trillix::ui
