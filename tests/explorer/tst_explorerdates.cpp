// Dates typed into the explorer's range fields work like the calendar: typed and confirmed with
// Enter or by leaving the field, or clicked in the calendar, they ask for the same view; a date
// that cannot be (30 February, month 13, words) is refused visibly and the view stays.
#include "KnownArchive.h"
#include "RecordingFileChooser.h"

#include "explorer/DateField.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/UsageExplorer.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

const QDate today(2026, 3, 3);

// Types text over what the field holds, then confirms it: Enter, or the focus moving on.
void type(DateField *field, const QString &text, bool enter)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    if (enter)
        QTest::keyClick(field, Qt::Key_Return);
    else
        field->window()->findChild<QComboBox *>("cmGranularity")->setFocus();
}

} // namespace

class TestExplorerDates : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    QTemporaryDir m_folder;
    std::unique_ptr<UsageExplorer> m_window;

    UsageExplorer &w() { return *m_window; }
    QVector<UsagePoint> shown() { return w().chart()->points(); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(storeKnownArchive(m_folder.path(), "sqlite", &error), qPrintable(error));
    }

    void init()
    {
        m_window = std::make_unique<UsageExplorer>(m_folder.path(), m_chooser, [] { return today; });
        w().show();
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        QTRY_VERIFY_WITH_TIMEOUT(!w().isBusy() && shown().size() == 4, 30000);
        w().findChild<QComboBox *>("cmGranularity")->setCurrentText("Each sample");
        w().findChild<QComboBox *>("cmRange")->setCurrentText("From - to");
        QTRY_VERIFY_WITH_TIMEOUT(!w().isBusy() && shown().size() == 6, 30000);
    }

    void cleanup()
    {
        m_window.reset();
        QTRY_COMPARE_WITH_TIMEOUT(ExplorerWorker::liveCount(), 0, 30000);
    }

    // Choosing "From - to" starts from the days the last view covered.
    void fieldsStartFromTheRangeShown()
    {
        QCOMPARE(w().findChild<DateField *>("dtFrom")->text(), QStringLiteral("02-02-2026"));
        QCOMPARE(w().findChild<DateField *>("dtTo")->text(), QStringLiteral("03-03-2026"));
        QVERIFY(w().findChild<DateField *>("dtFrom")->isEnabled());
    }

    // The same day typed (with Enter or by leaving the field, in any accepted spelling) and
    // clicked in the calendar gives the same view: 3 March only, three samples.
    void typedLikeTheCalendar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enter");
        QTest::newRow("Enter") << "03-03-2026" << true;
        QTest::newRow("leaving the field") << "03-03-2026" << false;
        QTest::newRow("one-digit parts, slashes") << "3/3/2026" << true;
        QTest::newRow("year first") << "2026-03-03" << false;
        QTest::newRow("calendar") << QString() << false;
    }
    void typedLikeTheCalendar()
    {
        QFETCH(QString, text);
        QFETCH(bool, enter);
        DateField *from = w().findChild<DateField *>("dtFrom");
        if (text.isEmpty()) {
            from->showCalendar();
            QCalendarWidget *calendar = from->findChild<QCalendarWidget *>("calPopup");
            QVERIFY(calendar && calendar->isVisible());
            emit calendar->clicked(today); // what a click on the 3rd sends
            QVERIFY(!calendar->isVisible());
        } else {
            type(from, text, enter);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w().isBusy() && shown().size() == 3, 30000);
        QCOMPARE(from->date(), today);
        QCOMPARE(from->text(), QStringLiteral("03-03-2026")); // shown in the one form afterwards
        QCOMPARE(shown().first().start, archiveTime("2026-03-03 08:00:00"));
        QVERIFY(w().statusText().isEmpty());
    }

    void impossibleDatesAreRefusedVisibly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enter");
        QTest::newRow("30 February") << "02-30-2026" << true;
        QTest::newRow("month 13") << "13-01-2026" << false;
        QTest::newRow("words") << "yesterday" << true;
        QTest::newRow("half a date") << "03-0" << false;
    }
    void impossibleDatesAreRefusedVisibly()
    {
        QFETCH(QString, text);
        QFETCH(bool, enter);
        DateField *to = w().findChild<DateField *>("dtTo");
        type(to, text, enter);
        QTRY_VERIFY(to->isRefused());
        QCOMPARE(w().statusText(), QStringLiteral("\"%1\" is not a date (month-day-year, such as 03-03-2026): "
                                                  "the end date stays 03-03-2026.").arg(text));
        QCOMPARE(to->text(), text); // left for correcting
        QCOMPARE(to->date(), today);
        QVERIFY(!w().isBusy());
        QCOMPARE(shown().size(), 6);
        QVERIFY(to->styleSheet().contains("background")); // marked, not only said

        // Corrected, it applies and the mark goes.
        type(to, "03-02-2026", true);
        QTRY_VERIFY_WITH_TIMEOUT(!w().isBusy() && shown().size() == 3, 30000);
        QVERIFY(!to->isRefused());
        QVERIFY(to->styleSheet().isEmpty());
    }

    void startAfterEndIsSaid()
    {
        type(w().findChild<DateField *>("dtFrom"), "03-04-2026", true);
        QTRY_COMPARE(w().statusText(), QStringLiteral("The start date 03-04-2026 lies after the end date 03-03-2026."));
        QVERIFY(!w().isBusy());
    }
};

QTEST_MAIN(TestExplorerDates)
#include "tst_explorerdates.moc"
