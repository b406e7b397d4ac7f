#include <QApplication>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "editing/KeyBindings.h"

#include "ui/app/EditorApp.h"
#include "ui/app/RegSettings.h"
#include "ui/app/SoundCard.h"
#include "ui/app/Theme.h"
#include "ui/dialogs/UserPrompts.h"

int main(int argc, char** argv) {
  // The key list, as the manual shows it.
  if (argc == 2 && std::strcmp(argv[1], "--print-keys") == 0) {
    std::fputs(trillix::ui::KeyListMarkdown().c_str(), stdout);
    return 0;
  }
  int stoppedBy = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(trillix::ui::kAppTitle);
    QApplication::setDesktopFileName(QStringLiteral("org.vantrel.Trillix"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/trillix-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    trillix::ui::ApplyTheme(app, trillix::ui::ThemeChoiceFromSetting(trillix::ui::TRegSettings().Theme()));
    trillix::ui::TMainWndSetup setup;
    setup.Sound = trillix::ui::OpenSoundCard();
    setup.Arguments = QApplication::arguments().mid(1);
    stoppedBy = trillix::ui::RunEditor(std::move(setup));
  }
  if (stoppedBy != 0) {
    // Everything is put away: end as the signal would have, so that the parent (a shell,
    // a service manager) sees why.
    std::signal(stoppedBy, SIG_DFL);
    std::raise(stoppedBy);
  }
  return 0;
}
