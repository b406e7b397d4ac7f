#include <QApplication>
#include <QIcon>

#include "ui/RegSettings.h"
#include "ui/Theme.h"
#include "ui/UserPrompts.h"
#include "ui/frmSTMainWnd.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(trillix::ui::kAppTitle);
  QApplication::setDesktopFileName(QStringLiteral("org.vantrel.Trillix"));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/trillix-%1.png").arg(size));
  QApplication::setWindowIcon(icon);
  trillix::ui::ApplyTheme(app, trillix::ui::ThemeChoiceFromSetting(trillix::ui::TRegSettings().Theme()));
  trillix::ui::TSTMainWnd window({.Prompts = nullptr, .Arguments = QApplication::arguments().mid(1)});
  window.show();
  return QApplication::exec();
}
