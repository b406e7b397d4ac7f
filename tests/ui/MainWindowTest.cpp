#include <QtTest>

#include "ui/frmSTMainWnd.h"

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void newWindowIsUntitled() {
    trillix::ui::TSTMainWnd window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Untitled - Trillix"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
