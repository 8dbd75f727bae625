// The program in English and in Japanese: every text the windows show or a
// screen reader speaks is translated, or is the same in both because it is
// not Japanese (the window's English captions); none goes empty. The
// translation file is complete and keeps each text's placeholders and
// mnemonic, and every English menu entry has one; the result sheet does
// not change with the language; the help is in the window's language.
// The settings dialog's texts, and those of
// the status line, the about box, the shared-store dialog and the baseline
// list, fit their places in both languages, at whatever scale the screen of
// the run has (CTest runs them at 100 % to 200 %).
#include <QHeaderView>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include "UiHelpers.h"
#include "core/base/Errors.h"
#include "core/cores/CoresGroup.h"
#include "core/drive/DrivePlan.h"
#include "core/ram/RamGroup.h"
#include "core/report/ReportBuilder.h"
#include "core/report/ResultSheet.h"
#include "core/results/Timing.h"
#include "core/run/GroupSequencer.h"
#include "core/workloads/WorkerThread.h"
#include "ui/AboutBox.h"
#include "ui/ComparisonWindow.h"
#include "ui/DesignScale.h"
#include "ui/HelpWindow.h"
#include "ui/SettingsDialog.h"
#include "ui/SharedStoreDialog.h"
#include "ui/StageDrawing.h"

using namespace torvik;
using namespace torvik::testing;

namespace {

bool HasJapanese(const QString& text) {
  static const QRegularExpression japanese(
      QStringLiteral("[\\x{3000}-\\x{30ff}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return text.contains(japanese);
}

// What a user sees of `root` and its visible children, and what a screen
// reader says of them, keyed by where it is (the same key in every language).
QMap<QString, QString> TextsOf(const QWidget& root) {
  QMap<QString, QString> texts;
  texts[QStringLiteral("title")] = root.windowTitle();
  const QList<const QWidget*> widgets = root.findChildren<const QWidget*>();
  for (qsizetype i = 0; i < widgets.size(); ++i) {
    const QWidget* w = widgets[i];
    if (!w->isVisibleTo(&root) || w->objectName().startsWith(u"qt_")) continue;  // Qt's own parts
    const QString key =
        QStringLiteral("%1 %2 %3").arg(i).arg(QLatin1String(w->metaObject()->className()), w->objectName());
    if (auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty()) texts[key] = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) texts[key] = button->text();
    if (!w->accessibleName().isEmpty()) texts[key + QStringLiteral(" name")] = w->accessibleName();
    if (!w->accessibleDescription().isEmpty()) texts[key + QStringLiteral(" description")] = w->accessibleDescription();
    if (auto* bar = qobject_cast<const QMenuBar*>(w)) {
      for (const QAction* menu : bar->actions()) {
        texts[key + QStringLiteral(" menu ") + menu->menu()->objectName()] = menu->text();
        for (const QAction* entry : menu->menu()->actions()) {
          if (!entry->isSeparator()) texts[key + QStringLiteral(" menu ") + entry->objectName()] = entry->text();
        }
      }
    }
    if (auto* header = qobject_cast<const QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
      for (int column = 0; column < header->model()->columnCount(); ++column) {
        texts[key + QString::number(column)] = header->model()->headerData(column, Qt::Horizontal).toString();
      }
    }
  }
  return texts;
}

// The texts of the three windows, built in the language installed now.
QMap<QString, QString> WindowTexts(const QString& storeFolder) {
  QMap<QString, QString> texts;
  const auto add = [&texts](const QString& window, const QMap<QString, QString>& more) {
    for (auto it = more.begin(); it != more.end(); ++it) texts[window + u'/' + it.key()] = it.value();
  };
  ComposedWindow composed;
  add(QStringLiteral("main"), TextsOf(composed.window));
  SettingsDialog settings(composed.settings, platform::SystemSources::Default(), nullptr, &composed.window);
  add(QStringLiteral("settings"), TextsOf(settings));
  BackgroundArchive archive(storeFolder + QStringLiteral("/results.sqlite"), QStringLiteral("torvik"), QString());
  ComparisonWindow comparison(archive);
  if (!QTest::qWaitFor([&comparison] { return !comparison.Runs().Loading(); }, 10'000)) qWarning("no list read");
  add(QStringLiteral("comparison"), TextsOf(comparison));
  add(QStringLiteral("machine"), TextsOf(composed.program.machineWindow));
  // What the core says through the windows: a status, a box, an error.
  texts[QStringLiteral("status")] = StatusText(Test::Write1);
  texts[QStringLiteral("finished box")] = texts::CompletedBox();
  texts[QStringLiteral("disk full")] = IoError(kIoDiskFull).BoxText();
  return texts;
}

QByteArray MemorySheet() {
  RunRecord run;
  run.pcName = QStringLiteral("pc");
  run.results[Test::Memory].elapsed = TimeValue::FromTenths(25);
  run.results.Total() = TimeValue::FromTenths(25);
  SheetInputs sheet;
  sheet.locale = QLocale::c();
  sheet.now = QDateTime(QDate(2026, 12, 8), QTime(9, 0, 0));
  sheet.captions[ResultLabel::KMemory] = FormatSeconds(TimeValue::FromTenths(25), u'.');
  sheet.captions[ResultLabel::KAll] = sheet.captions[ResultLabel::KMemory];
  return SheetBytes(BuildReport(run, sheet));
}

// Whether `text` drawn in `w`'s font stays inside `w`'s contents: a line
// within its width (its height is the font's, by design), wrapped lines
// within its height too.
bool Fits(const QWidget& w, const QString& text, bool wrap) {
  const QRect room = w.contentsRect();
  const QRect needed = w.fontMetrics().boundingRect(QRect(0, 0, room.width(), 100'000),
                                                    wrap ? Qt::TextWordWrap : Qt::TextSingleLine, text);
  return needed.width() <= room.width() && (!wrap || needed.height() <= room.height());
}

QString FitFailure(const QWidget& w, const QString& text) {
  return QStringLiteral("%1 (%2 x %3): %4").arg(w.objectName()).arg(w.width()).arg(w.height()).arg(text);
}

// A results store of its own holding `runs`, and the archive that reads it.
struct Archive {
  explicit Archive(const std::vector<StoredRun>& runs = {}) {
    ResultStore store(path);
    for (const StoredRun& run : runs) store.Record(run);
  }
  QTemporaryDir folder;
  QString path = folder.path() + QStringLiteral("/results.sqlite");
  BackgroundArchive archive{path, QStringLiteral("torvik"), QString()};
};

StoredRun LongNamedRun(int64_t sortTime) {
  StoredRun run;
  run.started = QDateTime::fromSecsSinceEpoch(sortTime).toString(Qt::ISODate);
  run.sortTime = sortTime;
  run.group = QStringLiteral("memory");
  run.pcName = QStringLiteral("accounting-desktop-%1").arg(sortTime);
  run.tests = {StoredTest{"memory", 25, 2.5, 800.0, "MB/s", std::nullopt}};
  return run;
}

}  // namespace

class LanguagesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterFontSubstitutes(); }  // the faces the windows are drawn in
  void cleanup() { WorkerThread::StopAllWorkers(); }

  void everyTextIsTranslatedOrKept() {
    QTemporaryDir folder;
    {
      ResultStore store(folder.path() + QStringLiteral("/results.sqlite"));
      StoredRun run;
      run.started = QStringLiteral("2026-12-08T09:00:00");
      run.group = QStringLiteral("memory");
      QVERIFY_OK(store.Record(run));
    }
    const QMap<QString, QString> japanese = WindowTexts(folder.path());
    const QByteArray japaneseSheet = MemorySheet();
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/torvik_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    const QMap<QString, QString> translated = WindowTexts(folder.path());
    const QByteArray englishSheet = MemorySheet();
    QCoreApplication::removeTranslator(&english);

    for (const QString& key : translated.keys()) QVERIFY2(japanese.contains(key), qPrintable(key));
    QCOMPARE(translated.size(), japanese.size());
    int changed = 0;
    for (auto it = japanese.begin(); it != japanese.end(); ++it) {
      const QString& en = translated[it.key()];
      const QString where = it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ") + en;
      QVERIFY2(!HasJapanese(en), qPrintable(where));
      QVERIFY2(it.value().isEmpty() || !en.isEmpty(), qPrintable(where));
      QVERIFY2(en != it.value() || !HasJapanese(it.value()), qPrintable(where));
      changed += en != it.value();
      // In English every menu and entry has its Alt key.
      if (it.key().contains(QStringLiteral(" menu "))) QVERIFY2(en.contains(u'&'), qPrintable(where));
    }
    QVERIFY(changed >= 20);
    QCOMPARE(translated[QStringLiteral("disk full")], QStringLiteral("Disk full."));
    QCOMPARE(englishSheet, japaneseSheet);
  }

  // Each translation is finished, without Japanese, with the placeholders
  // of its source and a mnemonic where the source has one.
  void theTranslationFileIsComplete() {
    QFile file(QStringLiteral(TORVIK_TS_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    static const QRegularExpression mnemonic(QStringLiteral("&[^&\\s]"));
    const auto sorted = [](const QString& text) {
      QStringList found;
      for (const auto& match : placeholder.globalMatch(text)) found << match.captured();
      found.sort();
      return found;
    };
    QString source;
    int messages = 0;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"source") source = xml.readElementText();
      if (xml.name() != u"translation") continue;
      const bool unfinished = xml.attributes().hasAttribute(QStringLiteral("type"));
      const QString translation = xml.readElementText();
      ++messages;
      QVERIFY2(!unfinished && !translation.isEmpty(), qPrintable(source));
      QVERIFY2(!HasJapanese(translation), qPrintable(translation));
      QVERIFY2(sorted(translation) == sorted(source), qPrintable(source));
      QVERIFY2(!source.contains(mnemonic) || translation.contains(mnemonic), qPrintable(source));
      // On a letter of the English words, not the Japanese way's "(&X)" after them.
      QVERIFY2(!translation.contains(QRegularExpression(QStringLiteral("\\(&\\w\\)"))), qPrintable(translation));
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 80);
  }

  // In English, the Alt letters the comparison window shows at once (its
  // filters, buttons, tabs, and the view shown) are each a letter of their
  // own words and differ from one another, in every view.
  void englishAltLettersDifferInEveryView() {
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/torvik_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    const auto removeTranslator = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    Archive archive({LongNamedRun(100)});
    ComparisonWindow window(archive.archive);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* views = window.findChild<QTabWidget*>(QStringLiteral("Views"));
    static const QRegularExpression alt(QStringLiteral("(?<!&)&(\\w)"));
    for (int view = 0; view < views->count(); ++view) {
      views->setCurrentIndex(view);  // the trend and the ranking are made when first shown
      QStringList texts;
      for (int tab = 0; tab < views->count(); ++tab) texts << views->tabText(tab);
      for (const QWidget* w : window.findChildren<const QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        if (auto* label = qobject_cast<const QLabel*>(w); label && label->buddy()) texts << label->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) texts << button->text();
      }
      QMap<QString, QStringList> byLetter;
      for (const QString& text : texts) {
        const QRegularExpressionMatch match = alt.match(text);
        if (match.hasMatch()) byLetter[match.captured(1).toLower()] << text;
      }
      for (auto it = byLetter.begin(); it != byLetter.end(); ++it) {
        QVERIFY2(it.value().size() == 1,
                 qPrintable(views->tabText(view) + QStringLiteral(": ") + it.value().join(QStringLiteral(", "))));
      }
      QVERIFY2(byLetter.size() >= 12, qPrintable(views->tabText(view)));
    }
  }

  // The help window shows the help file's part in the window's language:
  // the English part names the English menus and has no Japanese, the
  // Japanese part no English section, and both have the same sections.
  void theHelpIsInTheWindowsLanguage() {
    QFile file(QStringLiteral(TORVIK_HELP_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString help = QString::fromUtf8(file.readAll());
    const QString en = HelpInLanguage(help, QStringLiteral("en"));
    const QString ja = HelpInLanguage(help, QStringLiteral("ja"));
    QVERIFY2(!HasJapanese(en), qPrintable(en));
    QVERIFY(en.contains(QStringLiteral("<h2 id=\"settings\">Settings</h2>")));
    QVERIFY(en.contains(QStringLiteral("Settings → Measurement setup")));
    QVERIFY(ja.contains(QStringLiteral("<h2 id=\"settings\">設定</h2>")));
    QVERIFY(ja.contains(QStringLiteral("設定 → 計測環境")));
    QVERIFY(!ja.contains(QStringLiteral("Contents")));
    static const QRegularExpression section(QStringLiteral("id=\"(\\w+)\""));
    const auto sections = [](const QString& text) {
      QStringList found;
      for (const auto& match : section.globalMatch(text)) found << match.captured(1);
      return found;
    };
    QCOMPARE(sections(en), sections(ja));
    QCOMPARE(sections(en).size(), 7);
    // Whichever language the window speaks.
    QCOMPARE(QCoreApplication::translate("HelpWindow", "ja", "the help text's language: ja or en"),
             QStringLiteral("ja"));
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/torvik_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
    QCOMPARE(QCoreApplication::translate("HelpWindow", "ja", "the help text's language: ja or en"),
             QStringLiteral("en"));
    QCoreApplication::removeTranslator(&english);
  }

  // Each place shows its whole text at the run's scale, in both languages.
  void windowTextsFitTheirPlaces_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("inEnglish");
    for (const char* place :
         {"processor line", "status texts", "about box", "shared store", "baseline list", "machine window"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1, Japanese").arg(QLatin1String(place))))
          << QString::fromLatin1(place) << false;
      QTest::newRow(qPrintable(QStringLiteral("%1, English").arg(QLatin1String(place))))
          << QString::fromLatin1(place) << true;
    }
  }
  void windowTextsFitTheirPlaces() {
    QFETCH(QString, place);
    QFETCH(bool, inEnglish);
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/torvik_en.qm")));
    if (inEnglish) QVERIFY(QCoreApplication::installTranslator(&english));
    const auto removeTranslator = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });

    if (place == u"processor line") {
      // A long brand: both ends shown, the middle elided, the whole line in
      // the tooltip and for a screen reader; the label keeps its place.
      ComposedWindow composed;
      auto* line = Find<StatusLine>(composed.window, "LFill");
      const QRect place = line->geometry();
      const QString processor = QStringLiteral("Intel(R) Core(TM) i7-4770HQ CPU @ 2.20GHz 2096MHz");
      composed.window.SetStatusText(processor);
      QCOMPARE(line->text(), processor);
      QCOMPARE(line->geometry(), place);
      const QString shown = line->ShownText();
      QVERIFY2(Fits(*line, shown, false), qPrintable(FitFailure(*line, shown)));
      QVERIFY2(shown.startsWith(QStringLiteral("Intel(R)")) && shown.endsWith(QStringLiteral(" 2096MHz")),
               qPrintable(shown));
      QCOMPARE(line->toolTip(), processor);
      composed.window.SetStatusText(QStringLiteral("Pentium III 500MHz"));  // short: whole, no tooltip
      QCOMPARE(line->ShownText(), QStringLiteral("Pentium III 500MHz"));
      QVERIFY(line->toolTip().isEmpty());
    } else if (place == u"status texts") {
      // Whole in English; a Japanese text wider than its place (the fixed
      // line and font do not hold every one) at least shows both its ends.
      ComposedWindow composed;
      auto* line = Find<StatusLine>(composed.window, "LFill");
      QStringList all = {texts::Measuring(), texts::Preparing(), texts::Finished(), texts::StageWaiting()};
      for (Test test : catalogue_detail::kAllTests) all << StatusText(test);
      for (const QString& text : all) {
        composed.window.SetStatusText(text);
        const QString shown = line->ShownText();
        QVERIFY2(Fits(*line, shown, false) && (!inEnglish || shown == text), qPrintable(FitFailure(*line, text)));
      }
    } else if (place == u"about box") {
      FakeProcessor processor = FakeProcessor::WithLeaf1("GenuineIntel", 0x306c3);
      processor.SetBrand("Intel(R) Core(TM) i7-4770HQ CPU @ 2.20GHz");
      AboutDialog about;
      about.processor = &processor;
      about.version =
          LinuxVersionRecord(QStringLiteral("6.1.0-28-amd64"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
      about.totalPhysical = int64_t{64} * 1024 * 1024 * 1024;
      about.Comment = QStringLiteral("PC Benchmark Program");
      about.Copyright = QStringLiteral("Copyright (C) Varn");
      about.URL = QStringLiteral("https://varn.example/torvik/");
      about.EMail = QStringLiteral("mailto:torvik@varn.example");
      QStringList failures;
      QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<AboutBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
        const QRect button = box->OKButton->geometry();
        for (const QLabel* label : box->findChildren<const QLabel*>()) {
          if (label->text().isEmpty()) continue;
          if (!Fits(*label, label->text(), false) || !box->rect().contains(label->geometry()) ||
              label->geometry().intersects(button)) {
            failures << FitFailure(*label, label->text());
          }
        }
        if (!box->rect().contains(button)) failures << QStringLiteral("OK button outside the box");
        QTest::keyClick(box, Qt::Key_Escape);
      });
      QVERIFY(about.Execute(nullptr));
      QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    } else if (place == u"shared store") {
      // The explanation and the longest refusal, wrapped, inside the dialog
      // as it is shown; the user may make it larger.
      Archive archive;
      SharedStoreDialog dialog(archive.archive);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      auto* url = Find<QLineEdit>(dialog, "SharedUrl");
      url->setText(QStringLiteral("postgresql://bench:secret@db.example/torvik"));
      QVERIFY(!dialog.Keep());
      QCoreApplication::processEvents();
      QVERIFY(dialog.maximumWidth() > dialog.width() && dialog.maximumHeight() > dialog.height());
      for (const QLabel* label : dialog.findChildren<const QLabel*>()) {
        if (label->text().isEmpty()) continue;
        QVERIFY2(Fits(*label, label->text(), label->wordWrap()) && dialog.rect().contains(label->geometry()),
                 qPrintable(FitFailure(*label, label->text())));
      }
    } else if (place == u"machine window") {
      // Every button, label and page name whole in its place, the groups'
      // status texts whole in English on the status line (in Japanese at
      // least both their ends).
      ComposedWindow composed;
      MachineWindow& window = composed.program.machineWindow;
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QStringList failures;
      for (const QAbstractButton* button : window.findChildren<const QAbstractButton*>()) {
        const QString text = QString(button->text()).remove(u'&');
        if (text.isEmpty() || !button->isVisibleTo(&window)) continue;  // a tab bar's arrows, a table's corner
        if (button->fontMetrics().horizontalAdvance(text) > button->contentsRect().width() - 8) {
          failures << FitFailure(*button, text);
        }
      }
      for (const QLabel* label : window.findChildren<const QLabel*>()) {
        if (label->isVisibleTo(&window) && !label->text().isEmpty() && !Fits(*label, label->text(), false)) {
          failures << FitFailure(*label, label->text());
        }
      }
      const auto* tabs = Find<QTabWidget>(window, "MachineCharts")->tabBar();
      for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) > tabs->tabRect(i).width()) {
          failures << QStringLiteral("page %1").arg(tabs->tabText(i));
        }
      }
      auto* line = Find<StatusLine>(window, "LFill");
      for (const QString& text : {CoresStatusText(QStringLiteral("zstd decompress"), 128), RamBandwidthStatusText(128),
                                  RamLatencyStatusText(int64_t{768} << 20), DriveRowStatus(kDriveRows[5]),
                                  texts::StoppedBox(), texts::Finished()}) {
        window.SetStatusText(text);
        const QString shown = line->ShownText();
        if (!Fits(*line, shown, false) || (inEnglish && shown != text)) failures << FitFailure(*line, text);
      }
      QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    } else if (place == u"baseline list") {
      Archive archive({LongNamedRun(100), LongNamedRun(200)});
      ComparisonWindow window(archive.archive);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(QTest::qWaitFor([&window] { return !window.Runs().Loading(); }, 10'000));
      QSignalSpy drawn(&window, &ComparisonWindow::chartsDrawn);
      window.Runs().SetTicked(0, true);
      window.Runs().SetTicked(1, true);
      QVERIFY(QTest::qWaitFor([&drawn] { return !drawn.isEmpty(); }, 10'000));
      auto* baseline = Find<QComboBox>(window, "Baseline");
      QCOMPARE(baseline->count(), 2);
      // The list shows every run's name whole.
      baseline->showPopup();
      QVERIFY(QTest::qWaitForWindowExposed(baseline->view()->window()));
      for (int i = 0; i < baseline->count(); ++i) {
        const QString text = baseline->itemText(i);
        const QRect item = baseline->view()->visualRect(baseline->model()->index(i, 0));
        QVERIFY2(baseline->view()->fontMetrics().horizontalAdvance(text) <= item.width() - 4,
                 qPrintable(QStringLiteral("%1 in %2").arg(text).arg(item.width())));
      }
      baseline->hidePopup();
      // Given the room it asks for, the box itself shows the chosen name whole.
      QStyleOptionComboBox option;
      option.initFrom(baseline);
      option.rect = QRect(QPoint(0, 0), baseline->sizeHint());
      const QRect field =
          baseline->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, baseline);
      QVERIFY2(baseline->fontMetrics().horizontalAdvance(baseline->currentText()) <= field.width(),
               qPrintable(QStringLiteral("%1 in %2").arg(baseline->currentText()).arg(field.width())));
    }
  }

  // No text runs past its place and no two controls overlap.
  void settingsDialogTextsFitTheirPlaces() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    qInfo("%g dpi, device pixel ratio %g", screen->logicalDotsPerInch(), screen->devicePixelRatio());
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/i18n/torvik_en.qm")));
    for (const bool inEnglish : {false, true}) {
      if (inEnglish) QVERIFY(QCoreApplication::installTranslator(&english));
      ComposedWindow composed;
      SettingsDialog dialog(composed.settings, platform::SystemSources::Default(), nullptr, &composed.window);
      QList<const QWidget*> controls;
      for (const QWidget* w : dialog.findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisibleTo(&dialog)) controls << w;
      }
      for (const QWidget* w : controls) {
        QString text;
        int room = w->contentsRect().width();
        if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
          text = QString(button->text()).remove(u'&');
          room -= 8;  // the button's frame and padding
        }
        const QString where = w->objectName() + QStringLiteral(": ") + text;
        QVERIFY2(w->fontMetrics().horizontalAdvance(text) <= room, qPrintable(where));
        QVERIFY2(dialog.rect().contains(w->geometry()), qPrintable(where));
        for (const QWidget* other : controls) {
          QVERIFY2(other == w || !other->geometry().intersects(w->geometry()),
                   qPrintable(where + QStringLiteral(" / ") + other->objectName()));
        }
      }
    }
    QCoreApplication::removeTranslator(&english);
  }
};

QTEST_MAIN(LanguagesTest)
#include "test_languages.moc"
