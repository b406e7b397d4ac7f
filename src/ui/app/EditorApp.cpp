#include "ui/app/EditorApp.h"

#include <QApplication>
#include <thread>

#include "ui/app/StopSignals.h"

namespace trillix::ui {

int RunEditor(TMainWndSetup setup, std::function<QString()> openSound) {
  TStopSignals stopSignals;
  TSTMainWnd window(std::move(setup));
  int stoppedBy = 0;
  QObject::connect(&stopSignals, &TStopSignals::received, &window, [&](int signal) {
    if (stoppedBy != 0) return;
    stoppedBy = signal;
    window.EndForSignal();
    QApplication::exit();  // also ends the loop of a message box on screen
  });
  // Joined before the window goes, which owns the device being opened.
  std::jthread opening;
  if (openSound) {
    opening = std::jthread([&window, open = std::move(openSound)] {
      const QString failure = open();
      if (failure.isEmpty()) return;
      QMetaObject::invokeMethod(&window, [&window, failure] { window.WarnNoSound(failure); }, Qt::QueuedConnection);
    });
  }
  window.show();  // may already ask questions (the recovery offer), and be cut short
  if (stoppedBy == 0) QApplication::exec();
  return stoppedBy;
}

}  // namespace trillix::ui
