// The monthly report's HTML as a browser shows it: Debian's chromium, headless, in a network
// namespace without network (unshare -n), renders the page to a PNG; the picture must show the
// daily-peak chart and the heatmap in their colours, not a blank or broken page.
#include "BrowserShot.h"
#include "planning/CapacityReportFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

// Three busy weeks of December 2026, every 10 minutes from 08:00 to 18:00, peaks rising.
HostSeries december()
{
    HostSeries s;
    s.host = QStringLiteral("lic01");
    for (int d = 0; d < 21; ++d) {
        const QDate day(2026, 12, 1 + d);
        for (int m = 8 * 60; m < 18 * 60; m += 10) {
            const int inUse = std::min(20, 5 + d / 2 + (m / 60 == 10 ? 5 : 0));
            s.samples.append({QDateTime(day, QTime(m / 60, m % 60), Qt::UTC), inUse, 20, 20 - inUse, std::nullopt});
        }
    }
    return s;
}

int pixelsNear(const QImage &image, const Rgb &colour)
{
    return ::pixelsNear(image, colour.r, colour.g, colour.b);
}

} // namespace

class TestReportHtmlRender : public QObject {
    Q_OBJECT
private slots:
    void chromiumShowsTheCharts();
};

void TestReportHtmlRender::chromiumShowsTheCharts()
{
    if (!haveBrowser())
        SKIP_OUTSIDE_CI(QStringLiteral("needs chromium and unshare (chromium, util-linux packages)"));

    const CapacitySection section = CapacityReport::section(december(), QDate(2026, 12, 1), std::nullopt);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("report.html"));
    QFile f(page);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(CapacityReportFormat::html({section}).toUtf8()) > 0);
    f.close();
    QImage image;
    QByteArray log;
    QVERIFY2(browserShot(dir, page, QSize(900, 1100), image, log), log.constData());

    // The daily peak line and the heatmap's cells, each in its own colour of the scale.
    const int peakLine = pixelsNear(image, ColourScale::at(0.35));
    QVERIFY2(peakLine > 200, qPrintable(QStringLiteral("daily peak line: %1 pixels").arg(peakLine)));
    const Rgb fullAt10 = section.heatmap.colour(2, 10, DemandHeatmap::Measure::NoneFreeShare);
    const int cells = pixelsNear(image, fullAt10);
    QVERIFY2(cells > 5 * 20 * 15, qPrintable(QStringLiteral("heatmap cells in %1: %2 pixels").arg(fullAt10.hex()).arg(cells)));
    const int empty = pixelsNear(image, ColourScale::empty());
    QVERIFY2(empty > 1000, qPrintable(QStringLiteral("cells without data: %1 pixels").arg(empty)));
}

QTEST_GUILESS_MAIN(TestReportHtmlRender)
#include "tst_reporthtmlrender.moc"
