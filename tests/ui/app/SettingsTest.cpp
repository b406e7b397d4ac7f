// The editor options and the recent-files list as they are kept in the user's settings.
#include <QApplication>
#include <QStyle>
#include <QtTest>

#include "support/UiTestSupport.h"
#include "ui/app/MRUList.h"
#include "ui/app/RegSettings.h"
#include "ui/app/SettingsStore.h"
#include "ui/app/Theme.h"

using namespace trillix::ui;

namespace {

QVariant Stored(const QString& key) { return OpenSettings()->value(key); }

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TTempSettings> temp_;

 private slots:
  void init() { temp_ = std::make_unique<test::TTempSettings>(); }
  void cleanup() { temp_.reset(); }

  void optionsDefaultToOffAndSaveOnlyWhenChanged() {
    TRegSettings options;
    QVERIFY(!options.ShowLayoutColNumbers());
    QVERIFY(!options.PatternRowHex());
    options.SetPatternRowHex(false);  // no change: nothing is written
    options.Save();
    QVERIFY(!Stored("Options/PatternRowHex").isValid());

    options.SetPatternRowHex(true);
    options.Save();
    QCOMPARE(Stored("Options/PatternRowHex").toInt(), 1);
    QCOMPARE(Stored("Options/ShowLayoutColNumbers").toInt(), 0);
    QVERIFY(TRegSettings().PatternRowHex());
  }

  void unreadableOptionIsOff() {
    OpenSettings()->setValue("Options/ShowLayoutColNumbers", "yes please");
    OpenSettings()->setValue("Options/PatternRowHex", 7);
    TRegSettings options;
    QVERIFY(!options.ShowLayoutColNumbers());
    QVERIFY(options.PatternRowHex());
  }

  void choiceOptionsKeepOnlyKnownValues() {
    OpenSettings()->setValue("Options/Theme", "purple");
    TRegSettings options;
    QCOMPARE(options.NoteKeyLayout(), QString("auto"));
    QCOMPARE(options.Timing(), QString("48k"));
    QCOMPARE(options.Theme(), QString("system"));
    QCOMPARE(options.Sound(), QString("band-limited"));
    options.SetTheme("neon");  // not a theme: ignored
    options.SetSound("lo-fi");  // not a sound: ignored
    options.SetNoteKeyLayout("azerty");
    options.SetTiming("ideal");
    options.Save();
    QCOMPARE(Stored("Options/NoteKeyLayout").toString(), QString("azerty"));
    QCOMPARE(Stored("Options/Timing").toString(), QString("ideal"));
    QCOMPARE(Stored("Options/Theme").toString(), QString("system"));
    QCOMPARE(Stored("Options/Sound").toString(), QString("band-limited"));
    TRegSettings reread;
    QCOMPARE(reread.NoteKeyLayout(), QString("azerty"));
    QCOMPARE(reread.Timing(), QString("ideal"));
    // Every machine the Options list offers is kept.
    for (const char* machine : {"48k", "128k", "pentagon", "ideal"}) {
      reread.SetTiming(machine);
      reread.Save();
      QCOMPARE(TRegSettings().Timing(), QString(machine));
    }
  }

  void firstSaveWritesCountAndEveryEntry() {
    {
      TMRUList list;
      list.SetCapacity(5);
      list.Load();
      list.Add("/songs/a.kxsong");
    }
    QCOMPARE(Stored("MRU/Count").toInt(), 5);
    QCOMPARE(Stored("MRU/0").toString(), QString("/songs/a.kxsong"));
    for (int i = 1; i < 5; ++i) {
      QVERIFY(Stored(QString("MRU/%1").arg(i)).isValid());
      QVERIFY(Stored(QString("MRU/%1").arg(i)).toString().isEmpty());
    }
  }

  // The same name in other letters is the same file on Windows and macOS, another on Linux.
  void addingMovesToTheTopComparingAsTheFileSystemDoes() {
    TMRUList list;
    list.SetCapacity(5);
    QCOMPARE(list.Add("/x/a.kxsong"), -1);
    QCOMPARE(list.Add("/x/b.kxsong"), -1);
    QCOMPARE(list.Add("/x/b.kxsong"), 0);
    QCOMPARE(list.Add("/x/a.kxsong"), 1);
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QCOMPARE(list.Add("/x/A.KXSONG"), 0);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.Get(1), QString("/x/b.kxsong"));
#else
    QCOMPARE(list.Add("/x/A.KXSONG"), -1);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Get(1), QString("/x/a.kxsong"));
#endif
    QCOMPARE(list.Get(0), QString("/x/A.KXSONG"));
    QCOMPARE(list.Get(5), QString());
    QCOMPARE(list.Get(-1), QString());
  }

  void sixthFilePushesTheFirstOut() {
    TMRUList list;
    list.SetCapacity(5);
    for (int i = 1; i <= 6; ++i) list.Add(QString("/s/%1.kxsong").arg(i));
    QCOMPARE(list.Count(), 5);
    QCOMPARE(list.Get(0), QString("/s/6.kxsong"));
    QCOMPARE(list.Get(4), QString("/s/2.kxsong"));
    QCOMPARE(list.IndexOf("/s/1.kxsong"), -1);
  }

  void loadReadsOnlyCountEntriesAndKeepsGaps() {
    auto settings = OpenSettings();
    settings->setValue("MRU/Count", 3);
    settings->setValue("MRU/0", "/s/x.kxsong");
    settings->setValue("MRU/2", "/s/z.kxsong");
    settings->setValue("MRU/3", "/s/beyond-count.kxsong");
    settings.reset();
    TMRUList list;
    list.SetCapacity(5);
    list.Load();
    QCOMPARE(list.Get(0), QString("/s/x.kxsong"));
    QCOMPARE(list.Get(1), QString());
    QCOMPARE(list.Get(2), QString("/s/z.kxsong"));
    QCOMPARE(list.Get(3), QString());
    QCOMPARE(list.Count(), 2);
  }

  void removingAnEntryClosesTheGap() {
    TMRUList list;
    list.SetCapacity(3);
    for (const char* path : {"/a", "/b", "/c"}) list.Add(path);
    QVERIFY(list.Remove("/b"));
    QVERIFY(!list.Remove("/b"));
    QCOMPARE(list.Get(0), QString("/c"));
    QCOMPARE(list.Get(1), QString("/a"));
    QCOMPARE(list.Count(), 2);
    TMRUList reread;
    reread.SetCapacity(3);
    reread.Load();
    QCOMPARE(reread.Count(), 2);
  }

  // The theme setting picks Fusion with a light or a dark palette; anything unknown
  // follows the desktop.
  void themeFollowsTheSetting() {
    QCOMPARE(ThemeChoiceFromSetting(TRegSettings().Theme()), TThemeChoice::System);
    OpenSettings()->setValue("Options/Theme", "dark");
    QCOMPARE(ThemeChoiceFromSetting(TRegSettings().Theme()), TThemeChoice::Dark);
    QCOMPARE(ThemeChoiceFromSetting("purple"), TThemeChoice::System);
    auto& app = *qApp;
    ApplyTheme(app, TThemeChoice::Dark);
    QVERIFY(DarkThemeActive());
    QCOMPARE(QApplication::style()->name(), QString("fusion"));
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 100);
    QVERIFY(QApplication::palette().color(QPalette::WindowText).lightness() > 200);
    ApplyTheme(app, TThemeChoice::Light);
    QVERIFY(!DarkThemeActive());
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 200);
    QCOMPARE(ThemeChoiceFromSetting(ThemeSetting(TThemeChoice::Dark)), TThemeChoice::Dark);
  }

  void unreadableCountGivesAnEmptyList() {
    OpenSettings()->setValue("MRU/Count", "many");
    OpenSettings()->setValue("MRU/0", "/s/x.kxsong");
    TMRUList list;
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.Capacity(), 20);
  }
};

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
