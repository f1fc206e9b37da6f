/*
 * Tests ChartExport, the two File menu exports, against a fixture that draws 501 samples into a
 * chart with its title strip. RecordingFileChooser is given the answer to the save dialog in
 * advance through chooseSave and records each save request; RecordingMessageSink records each
 * message box. Tests check that the picture is the title strip over the chart and that the CSV
 * equals exportCsv. They also check that a missing suffix is added, that the next dialog opens in
 * the folder used last, and that an empty answer cancels. A failed write must produce one
 * exclamation box and leave either the older file or nothing under the chosen name.
 */
#include "CiSkip.h"
#include "app/ChartExport.h"
#include "app/ChartPicture.h"
#include "chart/LicChart.h"
#include "chart/UsageChartDrawer.h"
#include "data/SampleCsv.h"

#include "LicRecords.h"
#include "RecordingFileChooser.h"
#include "RecordingMessageSink.h"
#include "SmallFileSystem.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace seatwatch;

namespace {
// Builds n samples one minute apart from 07:00: sample 61 is "08:01". In-use counts cycle from 0
// up to 25 and then start again at 0, with available as 25 minus in use. The user field holds a
// comma, double quotes and a non-ASCII letter, which the CSV comparison then covers.
LicTable dayOf(int n)
{
    LicTable t;
    for (int i = 0; i < n; ++i)
        t.append(licRecord("12/05/2026", QStringLiteral("%1:%2").arg(7 + i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
                           "licsrv", 25, qint16(i % 26), qint16(25 - i % 26), "anna, \"bert\" jürgen"));
    return t;
}

QByteArray contentOf(const QString &fileName)
{
    QFile f(fileName);
    // An unreadable file gives an empty array, which fails the caller's comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A chart drawn from a day of samples, with its title strip, as the window holds them.
struct Exporting {
    // 501 samples run from 07:00 to 15:20.
    LicTable samples = dayOf(501);
    LicChart chart;
    QLabel title;
    RecordingFileChooser chooser;
    RecordingMessageSink sink;
    // Declared after chooser and sink because members are built in declaration order, and exporter
    // is built from both.
    ChartExport exporter{chooser, sink, QStringLiteral("/start/folder")};
    Exporting()
    {
        styleTitleStrip(&title);
        // The exported picture takes the chart's width, 817, and is 17 + 305 = 322 high.
        title.resize(313, 17);
        chart.resize(817, 305);
        UsageChartDrawer(&chart, &title).drawChart(samples);
    }
};
} // namespace

// The exports of the File menu: what is written, where the dialog opens, and that a failure
// says why and leaves nothing half-written under the chosen name.
class TestChartExport : public QObject {
    Q_OBJECT
private slots:
    void pictureIsTheChartWithItsTitle();
    void samplesAreTheLoadedTableAsCsv();
    void typedNameGetsItsSuffixAndNextDialogOpensThere();
    void cancelWritesNothing();
    void failedWriteSaysWhyAndLeavesNoPartialFile_data();
    void failedWriteSaysWhyAndLeavesNoPartialFile();
};

void TestChartExport::pictureIsTheChartWithItsTitle()
{
    Exporting e;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    e.chooser.chooseSave(png);
    QCOMPARE(e.exporter.exportPicture(&e.title, &e.chart, e.samples), ChartExport::Outcome::Written);
    QVERIFY(e.sink.boxes.isEmpty());

    const SaveFileRequest &asked = e.chooser.saveRequests.constLast();
    QCOMPARE(asked.title, QStringLiteral("Export Chart as PNG"));
    QCOMPARE(asked.initialFolder, QStringLiteral("/start/folder"));
    // The suggested name takes the samples' date, 12/05/2026, as 12-05-2026.
    QCOMPARE(asked.fileName, QStringLiteral("seatwatch-12-05-2026.png"));
    QCOMPARE(asked.suffix, QStringLiteral("png"));

    const QImage image(png);
    QCOMPARE(image.size(), QSize(817, 17 + 305));
    // Row 8 lies within the strip's 17 rows, so this pixel shows the strip's grey.
    QCOMPARE(image.pixelColor(5, 8), QColor(0x80, 0x80, 0x80)); // the title strip
    // The chart under it, pixel for pixel as the widget paints itself.
    QImage chart(e.chart.size(), QImage::Format_RGB32);
    e.chart.render(&chart);
    // Both sides are brought to RGB32 so that only the pixels are compared.
    QCOMPARE(image.copy(0, 17, 817, 305).convertToFormat(QImage::Format_RGB32), chart);
}

void TestChartExport::samplesAreTheLoadedTableAsCsv()
{
    Exporting e;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("samples.csv"));
    e.chooser.chooseSave(csv);
    QCOMPARE(e.exporter.exportSamples(e.samples), ChartExport::Outcome::Written);
    const QByteArray written = contentOf(csv);
    QCOMPARE(written, exportCsv(e.samples));
    // 501 samples give 502 CRLF-ended lines: one per sample plus one more.
    QCOMPARE(written.count("\r\n"), 502);
    QCOMPARE(e.chooser.saveRequests.constLast().title, QStringLiteral("Export Samples as CSV"));
    QCOMPARE(e.chooser.saveRequests.constLast().fileName, QStringLiteral("seatwatch-12-05-2026.csv"));
}

void TestChartExport::typedNameGetsItsSuffixAndNextDialogOpensThere()
{
    Exporting e;
    QTemporaryDir dir;
    // A name typed without a suffix is written as monday.csv.
    e.chooser.chooseSave(dir.filePath(QStringLiteral("monday")));
    QCOMPARE(e.exporter.exportSamples(e.samples), ChartExport::Outcome::Written);
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("monday.csv"))));
    // An empty answer cancels, but the request still records the folder the dialog would open in.
    e.chooser.chooseSave(QString());
    e.exporter.exportPicture(&e.title, &e.chart, e.samples);
    // Compared as QDir so differences in how the path is spelled do not matter.
    QCOMPARE(QDir(e.chooser.saveRequests.constLast().initialFolder), QDir(dir.path()));
}

void TestChartExport::cancelWritesNothing()
{
    Exporting e;
    e.chooser.chooseSave(QString());
    QCOMPARE(e.exporter.exportPicture(&e.title, &e.chart, e.samples), ChartExport::Outcome::Cancelled);
    QCOMPARE(e.exporter.exportSamples(e.samples), ChartExport::Outcome::Cancelled);
    QVERIFY(e.sink.boxes.isEmpty());
    // A cancel still counts as a request, so both exports asked the chooser.
    QCOMPARE(e.chooser.saveRequests.size(), 2);
}

void TestChartExport::failedWriteSaysWhyAndLeavesNoPartialFile_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("fullDisk"); // otherwise: the chosen folder does not exist
    QTest::addColumn<QString>("reason");
    QTest::newRow("picture, disk full") << true << true << "No space left";
    QTest::newRow("samples, disk full") << false << true << "No space left";
    QTest::newRow("picture, folder gone") << true << false << "No such file";
    QTest::newRow("samples, folder gone") << false << false << "No such file";
}

void TestChartExport::failedWriteSaysWhyAndLeavesNoPartialFile()
{
    QFETCH(bool, picture);
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    Exporting e;
    QTemporaryDir dir;
    // This folder is never created, so writing into it fails with a missing-file error.
    QString folder = dir.filePath(QStringLiteral("gone"));
    std::unique_ptr<SmallFileSystem> fs;
    if (fullDisk) {
        folder = dir.filePath(QStringLiteral("small disk"));
        fs = std::make_unique<SmallFileSystem>(folder, 256);
        if (!fs->mounted())
            SKIP_OUTSIDE_CI(fs->reason());
        // An older export of the same name, and a filler that leaves far too little room.
        QFile old(folder + QStringLiteral("/report") + (picture ? ".png" : ".csv"));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("older report") == 12);
        old.close();
        QVERIFY(fs->fill(1));
    }
    const QString chosen = folder + QStringLiteral("/report");
    e.chooser.chooseSave(chosen);
    const ChartExport::Outcome outcome =
        picture ? e.exporter.exportPicture(&e.title, &e.chart, e.samples) : e.exporter.exportSamples(e.samples);
    QCOMPARE(outcome, ChartExport::Outcome::Failed);
    QCOMPARE(e.sink.boxes.size(), 1);
    const RecordedBox box = e.sink.boxes.constFirst();
    QCOMPARE(box.icon, BoxIcon::Exclamation);
    // The box names the full file with its suffix, in native separators.
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(chosen + (picture ? ".png" : ".csv"))), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    if (fullDisk) {
        // The older report keeps its content, so the failed export did not write over the chosen
        // name.
        QCOMPARE(contentOf(chosen + (picture ? ".png" : ".csv")), QByteArray("older report"));
        // The two entries are the older report and the filler; a third would be a leftover
        // temporary.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
    } else {
        QVERIFY(!QFileInfo::exists(chosen + (picture ? ".png" : ".csv")));
    }
}

QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"
