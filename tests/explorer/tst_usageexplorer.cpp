// The usage explorer window, offscreen, on archives of both back ends: what it shows for a
// host, range and granularity, hover values, the summary line, the messages for no archive,
// an unreachable server and an empty range, exports that fail whole, and closing the window
// while a query is out.
#include "CiSkip.h"
#include "ArchiveBackends.h"
#include "KnownArchive.h"
#include "SmallFileSystem.h"

#include "RecordingFileChooser.h"

#include "archive/SampleArchive.h"
#include "explorer/DateField.h"
#include "explorer/ExplorerChart.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/UsageExplorer.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace seatwatch;

namespace {

const QDate today(2026, 3, 3);

template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// A date typed into a range field and confirmed with Enter.
void typeDate(QWidget &w, const char *field, const QString &text)
{
    DateField *f = child<DateField>(w, field);
    f->setText(text);
    QTest::keyClick(f, Qt::Key_Return);
}

} // namespace

class TestUsageExplorer : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;
    RecordingFileChooser m_chooser;

    // A program folder whose getLicData.conf names archiveValue.
    std::unique_ptr<QTemporaryDir> programFolder(const QString &archiveValue)
    {
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/seatwatch prog XXXXXX"));
        QFile conf(dir->filePath("getLicData.conf"));
        if (!conf.open(QIODevice::WriteOnly) || conf.write("host=alpha\narchive=" + archiveValue.toUtf8() + "\n") < 0)
            qFatal("cannot write getLicData.conf");
        return dir;
    }

    // The known archive on the row's back end; returns the archive= value naming it.
    QString knownArchive()
    {
        QFETCH(QString, backend);
        ArchiveLocation location;
        QString error;
        SampleArchive archive;
        if (!m_backends.fresh(backend, location, &error) || !archive.open(location, &error)
            || !archive.storeBatch(knownSamples(), &error))
            qFatal("%s", qPrintable(error));
        return backend == QLatin1String("sqlite") ? QStringLiteral("sqlite:") + location.sqlitePath
                                                   : m_backends.cluster().uri(location.database);
    }

    // A program folder holding the known archive in data/archive.sqlite (the default place).
    std::unique_ptr<QTemporaryDir> knownSqliteFolder()
    {
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/seatwatch prog XXXXXX"));
        QString error;
        if (!storeKnownArchive(folder->path(), "sqlite", &error))
            qFatal("%s", qPrintable(error));
        return folder;
    }

    static bool firstViewShown(UsageExplorer &w)
    {
        QSignalSpy shown(&w, &UsageExplorer::viewShown);
        return shown.wait(30000) && !w.isBusy();
    }

    static QString summaryOf(QWidget &w) { return child<QLabel>(w, "lblSummary")->text(); }

private slots:
    void initTestCase() { QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError())); }
    // A worker left behind on closing ends by itself once its query returns.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(ExplorerWorker::liveCount(), 0, 30000); }

    void hostRangeAndGranularity_data() { ArchiveBackends::addRows(); }
    void hostRangeAndGranularity()
    {
        SKIP_WITHOUT_SERVER(m_backends);
        const auto folder = programFolder(knownArchive());
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        QSignalSpy shown(&w, &UsageExplorer::viewShown);
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 1 && !w.isBusy(), 30000);

        // Last 30 days by default: hourly peaks chosen automatically.
        auto *hosts = child<QComboBox>(w, "cmHost");
        QCOMPARE(hosts->count(), 3); // both hosts, then the two summed
        QCOMPARE(hosts->itemText(2), QStringLiteral("All hosts"));
        QCOMPARE(hosts->currentText(), QStringLiteral("alpha"));
        auto *chart = child<ExplorerChart>(w, "chtUsage");
        QCOMPARE(chart->points().size(), 4);
        QVERIFY2(summaryOf(w).startsWith("Peak 12 on 03-03-2026 14:45 · average 9.2 in use · "
                                         "95th percentile of daily peak 12 · 2 clock hour(s) with none free · "
                                         "5 distinct user(s)"),
                 qPrintable(summaryOf(w)));
        // Samples without the licence server's totals or licence table: said, not taken as 0.
        QVERIFY2(summaryOf(w).endsWith(" · denied requests unknown · licence expiry unknown"), qPrintable(summaryOf(w)));
        QVERIFY(w.statusText().isEmpty());

        child<QComboBox>(w, "cmGranularity")->setCurrentText("Daily peak");
        QTRY_COMPARE_WITH_TIMEOUT(chart->points().size(), 2, 30000);
        QCOMPARE(chart->points()[1].inUse, 12);

        child<QComboBox>(w, "cmGranularity")->setCurrentText("Automatic");
        child<QComboBox>(w, "cmRange")->setCurrentText("Last 7 days");
        QTRY_COMPARE_WITH_TIMEOUT(chart->points().size(), 6, 30000); // each sample

        // Hover over the bar of 08:00 on the 3rd (a bar spans the usual gap, 45 minutes here).
        const QRect plot = chart->plotRect();
        const QDateTime from = archiveTime("2026-02-25 00:00:00");
        const double x = plot.left() + plot.width() * double(from.secsTo(archiveTime("2026-03-03 08:20:00"))) / (7 * 86400.0);
        const QPoint at(int(x), plot.bottom() - 2);
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        QTRY_COMPARE(chart->hoverText(), QStringLiteral("03-03-2026 08:00: 10 in use of 12, denied requests unknown"));
        QCOMPARE(chart->pointText(4), QStringLiteral("03-03-2026 14:45: 12 in use of 12, no licence free, denied requests unknown"));

        hosts->setCurrentText("beta");
        QTRY_COMPARE_WITH_TIMEOUT(chart->points().size(), 1, 30000);
        QVERIFY(summaryOf(w).contains("Peak 1 on 03-02-2026 09:00"));
    }

    void emptyRangeSaysSo()
    {
        const auto folder = knownSqliteFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        QVERIFY(firstViewShown(w));
        child<QComboBox>(w, "cmRange")->setCurrentText("From - to");
        typeDate(w, "dtFrom", "01-01-2025");
        typeDate(w, "dtTo", "01-31-2025");
        QTRY_COMPARE_WITH_TIMEOUT(w.statusText(), QStringLiteral("No samples of alpha from 01-01-2025 to 01-31-2025."), 30000);
        QVERIFY(child<ExplorerChart>(w, "chtUsage")->points().isEmpty());
        QVERIFY(!child<QPushButton>(w, "butExportCsv")->isEnabled());

        typeDate(w, "dtFrom", "02-05-2025");
        QCOMPARE(w.statusText(), QStringLiteral("The start date 02-05-2025 lies after the end date 01-31-2025."));
    }

    void noArchiveMessages_data()
    {
        QTest::addColumn<QString>("archiveValue");
        QTest::addColumn<QString>("message");
        QTest::newRow("off") << "off" << "No archive: getLicData.conf says archive=off.";
        QTest::newRow("file not made yet") << "sqlite:never/made.sqlite" << "No archive yet: ";
        QTest::newRow("bad setting") << "oracle://x" << "No archive: getLicData.conf: archive \"oracle://x\"";
        QTest::newRow("server unreachable") << "postgresql://sw@127.0.0.1:1/licences" << "Cannot reach the archive: ";
    }
    void noArchiveMessages()
    {
        QFETCH(QString, archiveValue);
        QFETCH(QString, message);
        const auto folder = programFolder(archiveValue);
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 30000);
        QVERIFY2(w.statusText().startsWith(message), qPrintable(w.statusText()));
        QVERIFY(child<QComboBox>(w, "cmHost")->count() == 0);
        QVERIFY(!QFile::exists(folder->filePath("never/made.sqlite"))); // the explorer never creates one
    }

    void exports()
    {
        const auto folder = knownSqliteFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        QVERIFY(firstViewShown(w));
        child<QComboBox>(w, "cmGranularity")->setCurrentText("Daily peak");
        QTRY_COMPARE_WITH_TIMEOUT(w.chart()->points().size(), 2, 30000);

        // Through the button and the injected chooser; cancelling writes nothing.
        const QTemporaryDir dir;
        m_chooser.saveRequests.clear();
        m_chooser.chooseSave(QString());
        QTest::mouseClick(child<QPushButton>(w, "butExportCsv"), Qt::LeftButton);
        QCOMPARE(m_chooser.saveRequests.size(), 1);
        const SaveFileRequest asked = m_chooser.saveRequests.first();
        QCOMPARE(asked.title, QStringLiteral("Export Data as CSV"));
        QCOMPARE(asked.fileName, QStringLiteral("alpha-2026-02-02-to-2026-03-03.csv"));
        QCOMPARE(asked.initialFolder, folder->path());
        QCOMPARE(asked.filter, QStringLiteral("CSV File (*.csv)|*.csv"));
        QCOMPARE(QDir(dir.path()).entryList({"*.csv"}).size(), 0);
        const QString chosen = dir.filePath("view"); // no suffix typed: the filter's is added
        m_chooser.chooseSave(chosen);
        QTest::mouseClick(child<QPushButton>(w, "butExportCsv"), Qt::LeftButton);
        QFile csv(chosen + ".csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), QByteArray("host,period,start,in_use,max_licences,min_available,no_licence_free\r\n"
                                           "alpha,day,2026-03-02,10,10,0,yes\r\n"
                                           "alpha,day,2026-03-03,12,12,0,yes\r\n"));
        // The next export starts in the folder of the last one.
        m_chooser.chooseSave(dir.filePath("view.png"));
        QTest::mouseClick(child<QPushButton>(w, "butExportPng"), Qt::LeftButton);
        QCOMPARE(m_chooser.saveRequests.last().initialFolder, QFileInfo(dir.filePath("view.png")).absolutePath());
        QCOMPARE(m_chooser.saveRequests.last().title, QStringLiteral("Export Chart as PNG"));
        QCOMPARE(w.statusText(), QStringLiteral("Chart saved as %1.").arg(dir.filePath("view.png")));

        // A folder that does not exist: the reason, and no file.
        QVERIFY(!w.exportCsv(dir.filePath("missing/view.csv")));
        QVERIFY2(w.statusText().startsWith("Export failed: cannot write"), qPrintable(w.statusText()));
        QVERIFY(!QFile::exists(dir.filePath("missing/view.csv")));
    }

    void exportToAFullDiskLeavesNoFile()
    {
        const QTemporaryDir dir;
        const QString mountPoint = dir.filePath("small");
        const SmallFileSystem disk(mountPoint, 32);
        if (!disk.mounted())
            SKIP_OUTSIDE_CI(disk.reason());
        const auto folder = knownSqliteFolder();
        UsageExplorer w(folder->path(), m_chooser, [] { return today; });
        w.resize(1600, 900);
        QVERIFY(firstViewShown(w));
        // Fill the disk to the last byte: the chart's PNG cannot fit.
        QFile filler(mountPoint + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(512, 'x')) == 512) {
        }
        filler.close();
        QVERIFY(!w.exportPng(mountPoint + "/chart.png"));
        QVERIFY2(w.statusText().startsWith("Export failed: cannot write"), qPrintable(w.statusText()));
        QCOMPARE(QDir(mountPoint).entryList(QDir::Files), QStringList{"filler"});
    }

    void closingWhileAQueryIsOut()
    {
        const auto folder = knownSqliteFolder();
        for (int i = 0; i < 5; ++i) {
            auto w = std::make_unique<UsageExplorer>(folder->path(), m_chooser, [] { return today; });
            QTRY_VERIFY_WITH_TIMEOUT(w->findChild<QComboBox *>("cmHost")->count() > 0 || i % 2, 30000);
            w->findChild<QComboBox *>("cmRange")->setCurrentText("Last 12 months"); // a query goes out
            w.reset(); // joins the worker; must neither hang nor crash
        }
    }
};

QTEST_MAIN(TestUsageExplorer)
#include "tst_usageexplorer.moc"
