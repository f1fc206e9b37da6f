// The explorer's users view through the real window on a small archive (SQLite and PostgreSQL): the table's
// figures, sorting by a header (numbers as numbers), the CSV export of the table as shown and
// a double-clicked user's holdings drawn on the range's time line.
//
// The samples of "lic" (two licences), every 4 hours, so the sampling period is 4 h and a
// sample covers 4 h, at most 12 h, the last one 4 h:
//   Monday 2 March 00:00 ann bob (none free), 04:00 ann, 08:00 ann, 12:00 nobody;
//   Wednesday 4 March 00:00 bob carl (none free), 04:00 carl, 08:00 carl, 12:00 carl.
// By hand: ann 3 samples = 12 h, 4 h of them with none free, 1 day, last seen Mon 08:00;
// bob 2 samples = 8 h, all 8 with none free, 2 days, last seen Wed 00:00; carl 4 samples =
// 16 h (the last covers one period), 4 h with none free, 1 day, last seen Wed 12:00.
// As text "8.0" would sort after "16.0": the hours column shows whether numbers sort as numbers.
#include "ExplorerViewRig.h"
#include "RecordingFileChooser.h"

#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"
#include "explorer/DateField.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/HoldingsStrip.h"
#include "explorer/UsageExplorer.h"
#include "explorer/UserTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;
using namespace explorerrig;

namespace {

const QDate today(2026, 3, 8);

ArchiveSample lic(const char *at, const char *users)
{
    ArchiveSample s;
    s.host = QStringLiteral("lic");
    s.takenAt = archiveTime(QLatin1String(at));
    s.maxLicences = 2;
    s.users = QLatin1String(users);
    s.inUse = int(s.users.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    s.available = 2 - s.inUse;
    return s;
}

// A program folder with the samples above in an archive of the row's back end and a getLicData.conf naming it.
std::unique_ptr<QTemporaryDir> usersFolder()
{
    const QVector<ArchiveSample> samples = {
        lic("2026-03-02 00:00:00", "ann bob"),  lic("2026-03-02 04:00:00", "ann"), lic("2026-03-02 08:00:00", "ann"),
        lic("2026-03-02 12:00:00", ""),         lic("2026-03-04 00:00:00", "bob carl"),
        lic("2026-03-04 04:00:00", "carl"),     lic("2026-03-04 08:00:00", "carl"),
        lic("2026-03-04 12:00:00", "carl"),
    };
    return explorerFolder(QStringLiteral("users"), samples, "host=lic\narchive=sqlite\n");
}

// The table's rows as shown, each as its cells' texts joined by "|".
QStringList rows(QWidget &w)
{
    auto *table = child<QTableWidget>(w, "tblUsers");
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList userColumn(QWidget &w)
{
    QStringList users;
    for (const QString &row : rows(w))
        users << row.section(QLatin1Char('|'), 0, 0);
    return users;
}

void clickHeader(QWidget &w, int section)
{
    QHeaderView *header = child<QTableWidget>(w, "tblUsers")->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

} // namespace

class TestExplorerUsers : public QObject {
    Q_OBJECT
    RecordingFileChooser m_chooser;
    BackendRows m_rows; // every test on SQLite and on PostgreSQL

    // The window on the folder over the last 7 days, settled on the users view.
    static void openOnUsers(UsageExplorer &w) { openOnView(w, QStringLiteral("Users")); }

private slots:
    void initTestCase_data() { BackendRows::addRows(); }
    void initTestCase() { QVERIFY2(m_rows.start(), qPrintable(m_rows.serverError())); }
    void init() { USE_BACKEND_ROW(m_rows); }
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(ExplorerWorker::liveCount(), 0, 30000); }

    void tableShowsEachUsersFigures()
    {
        const auto folder = usersFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnUsers(w);
        QCOMPARE(child<QStackedWidget>(w, "stkViews")->currentWidget(), child<UserTableView>(w, "userTableView"));
        QVERIFY2(w.statusText().isEmpty(), qPrintable(w.statusText()));
        QCOMPARE(rows(w), (QStringList{"ann|12.0|1|03-02-2026 08:00|4.0", "bob|8.0|2|03-04-2026 00:00|8.0",
                                       "carl|16.0|1|03-04-2026 12:00|4.0"}));
        QCOMPARE(w.pictureTitle(), QStringLiteral("lic · Last 7 days: 03-02-2026 to 03-08-2026 · users"));

        // Only Wednesday: ann drops out, bob keeps one day.
        child<DateField>(w, "dtFrom")->setDate(QDate(2026, 3, 4));
        child<QComboBox>(w, "cmRange")->setCurrentText(QStringLiteral("From - to"));
        QTRY_COMPARE_WITH_TIMEOUT(userColumn(w), (QStringList{"bob", "carl"}), 30000);
        QCOMPARE(rows(w).value(0), QStringLiteral("bob|4.0|1|03-04-2026 00:00|4.0"));
    }

    void headersSortNumbersAsNumbers_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ascending");
        QTest::newRow("hours on licence") << 1 << QStringList{"bob", "ann", "carl"};
        QTest::newRow("days seen") << 2 << QStringList{"ann", "carl", "bob"};
        QTest::newRow("last seen") << 3 << QStringList{"ann", "bob", "carl"};
        QTest::newRow("hours with none free") << 4 << QStringList{"ann", "carl", "bob"};
        QTest::newRow("user") << 0 << QStringList{"ann", "bob", "carl"};
    }
    void headersSortNumbersAsNumbers()
    {
        QFETCH(int, column);
        QFETCH(QStringList, ascending);
        const auto folder = usersFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnUsers(w);
        QHeaderView *header = child<QTableWidget>(w, "tblUsers")->horizontalHeader();
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        for (int click = 0; click < 2; ++click) {
            clickHeader(w, column);
            QCOMPARE(header->sortIndicatorSection(), column);
            const QStringList got = userColumn(w);
            // Equal values keep no promised order: compare only where the key differs.
            if (column == 2 || column == 4) {
                QCOMPARE(header->sortIndicatorOrder() == Qt::AscendingOrder ? got.last() : got.first(),
                         QStringLiteral("bob"));
            } else {
                QCOMPARE(got, header->sortIndicatorOrder() == Qt::AscendingOrder ? ascending : descending);
            }
        }
    }

    void csvExportsTheTableAsShown()
    {
        const auto folder = usersFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnUsers(w);
        QHeaderView *header = child<QTableWidget>(w, "tblUsers")->horizontalHeader();
        clickHeader(w, 1);
        if (header->sortIndicatorOrder() == Qt::AscendingOrder)
            clickHeader(w, 1); // most hours first
        QCOMPARE(userColumn(w), (QStringList{"carl", "ann", "bob"}));
        QCOMPARE(exportedCsv(w, m_chooser, folder->filePath(QStringLiteral("users.csv"))), QByteArray("user,hours,days_seen,last_seen,hours_none_free\r\n"
                                         "carl,16.00,1,2026-03-04 12:00:00,4.00\r\n"
                                         "ann,12.00,1,2026-03-02 08:00:00,4.00\r\n"
                                         "bob,8.00,2,2026-03-04 00:00:00,8.00\r\n"));
    }

    // Working hours only (07:00-19:00 on weekdays): each sample counts its cover inside them.
    // ann: 04:00 covers 07:00-08:00, 1 h, and 08:00 4 h; her midnight sample, the one with none
    // free, none. bob held only at midnight: no time inside, so no row. carl: 04:00 1 h, 08:00
    // 4 h, 12:00 (the last, one period) 4 h. The strip draws carl's 07:00-16:00 alone.
    void workingHoursFilterTheTableAndTheStrip()
    {
        const auto folder = usersFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnUsers(w);
        child<QCheckBox>(w, "chkWorkingHours")->setChecked(true);
        settle(w);
        QCOMPARE(rows(w), (QStringList{"ann|5.0|1|03-02-2026 08:00|0.0", "carl|9.0|1|03-04-2026 12:00|0.0"}));
        auto *table = child<QTableWidget>(w, "tblUsers");
        auto *strip = child<HoldingsStrip>(w, "holdingsStrip");
        const QPoint carl = table->visualRect(table->model()->index(1, 0)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, carl);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, carl);
        QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible() && !w.isBusy(), 30000);
        QCOMPARE(strip->holdings(), (QVector<HoldingInterval>{{"carl", archiveTime("2026-03-04 07:00:00"),
                                                               archiveTime("2026-03-04 16:00:00")}}));
        QCOMPARE(strip->caption(), QStringLiteral("carl held a licence 1 time(s), 9.0 h, from 03-02-2026 to 03-08-2026"));

        // Every hour again: the whole figures and the whole stretch.
        child<QCheckBox>(w, "chkWorkingHours")->setChecked(false);
        settle(w);
        QCOMPARE(userColumn(w), (QStringList{"ann", "bob", "carl"}));
        QCOMPARE(strip->holdings(), (QVector<HoldingInterval>{{"carl", archiveTime("2026-03-04 00:00:00"),
                                                               archiveTime("2026-03-04 16:00:00")}}));
    }

    // Bob holds Monday 00:00-04:00 and Wednesday 00:00-04:00 (each one sample's 4 h cover);
    // carl Wednesday 00:00-16:00, his last sample covering one period after 12:00.
    void doubleClickShowsTheUsersHoldings()
    {
        const auto folder = usersFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        openOnUsers(w);
        auto *view = child<UserTableView>(w, "userTableView");
        auto *table = child<QTableWidget>(w, "tblUsers");
        auto *strip = child<HoldingsStrip>(w, "holdingsStrip");
        QVERIFY(!strip->isVisible());
        QSignalSpy activated(view, &UserTableView::userActivated);
        // A double click anywhere on bob's row names bob; the press of the first click picks
        // the row the double click then opens.
        const QPoint at = table->visualRect(table->model()->index(1, 3)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("bob"));
        QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible() && !w.isBusy(), 30000);
        const QVector<HoldingInterval> bob = {
            {"bob", archiveTime("2026-03-02 00:00:00"), archiveTime("2026-03-02 04:00:00")},
            {"bob", archiveTime("2026-03-04 00:00:00"), archiveTime("2026-03-04 04:00:00")}};
        QCOMPARE(strip->holdings(), bob);
        QCOMPARE(strip->caption(), QStringLiteral("bob held a licence 2 time(s), 8.0 h, from 03-02-2026 to 03-08-2026"));
        // The time line is labelled by the one label rule: a label a day fits the strip's width.
        QStringList labels;
        for (const TimeTickMark &tick : strip->timeLabels())
            labels << tick.text;
        QCOMPARE(labels, (QStringList{"03-02", "03-03", "03-04", "03-05", "03-06", "03-07", "03-08"}));
        // Drawn where they fall on the 7 days: bars on Monday and Wednesday, nothing on Tuesday.
        const QImage painted = strip->grab().toImage();
        const QRect monday = strip->barRect(bob[0]);
        QCOMPARE(painted.pixelColor(monday.center()), strip->palette().highlight().color());
        const QRect wednesday = strip->barRect(bob[1]);
        const QPoint tuesday((monday.right() + wednesday.left()) / 2, monday.center().y());
        QVERIFY(painted.pixelColor(tuesday) != strip->palette().highlight().color());
        QCOMPARE(painted.pixelColor(wednesday.center()), strip->palette().highlight().color());

        // Another user, another strip; it stays with the view as the table is sorted again.
        const QPoint carlAt = table->visualRect(table->model()->index(2, 0)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, carlAt);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, carlAt);
        QTRY_COMPARE_WITH_TIMEOUT(strip->holdings(),
                                  (QVector<HoldingInterval>{{"carl", archiveTime("2026-03-04 00:00:00"),
                                                             archiveTime("2026-03-04 16:00:00")}}),
                                  30000);
        QCOMPARE(strip->caption(), QStringLiteral("carl held a licence 1 time(s), 16.0 h, from 03-02-2026 to 03-08-2026"));
    }
};

QTEST_MAIN(TestExplorerUsers)
#include "tst_explorerusers.moc"
