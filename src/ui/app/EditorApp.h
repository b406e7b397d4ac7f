#pragma once
#include <QString>
#include <functional>

#include "ui/mainwindow/frmSTMainWnd.h"

namespace trillix::ui {

// Shows the main window and runs the event loop until the window closes or the program
// is asked to end by SIGTERM, SIGINT or SIGHUP. On such a signal playback stops, unsaved
// changes go to the recovery copy and the editor leaves without asking anything. Returns
// the number of the signal that ended it, or 0.
//
// `openSound`, when given, opens the window's sound output on a thread of its own while
// the window comes up (the device's start-up and period probe need not hold up the first
// paint); the window warns once it is up if that failed.
int RunEditor(TMainWndSetup setup, std::function<QString()> openSound = {});

}  // namespace trillix::ui
