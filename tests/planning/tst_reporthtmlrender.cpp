// The monthly report's HTML as a browser shows it: Debian's chromium, headless, in a network
// namespace without network (unshare -n), renders the page to a PNG; the picture must show the
// daily-peak chart and the heatmap in their colours, not a blank or broken page.
#include "CiSkip.h"
#include "planning/CapacityReportFormat.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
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
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.r) + qAbs(c.green() - colour.g) + qAbs(c.blue() - colour.b) < 12)
                ++n;
        }
    }
    return n;
}

} // namespace

class TestReportHtmlRender : public QObject {
    Q_OBJECT
private slots:
    void chromiumShowsTheCharts();
};

void TestReportHtmlRender::chromiumShowsTheCharts()
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (chromium.isEmpty() || unshare.isEmpty())
        SKIP_OUTSIDE_CI(QStringLiteral("needs chromium and unshare (chromium, util-linux packages)"));

    const CapacitySection section = CapacityReport::section(december(), QDate(2026, 12, 1), std::nullopt);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("report.html"));
    const QString png = dir.filePath(QStringLiteral("report.png"));
    QFile f(page);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(CapacityReportFormat::html({section}).toUtf8()) > 0);
    f.close();

    QProcess browser;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    browser.setProcessEnvironment(env);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    // As root chromium needs --no-sandbox; the namespace has no network at all.
    browser.start(unshare, {QStringLiteral("-n"), chromium, QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                            QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                            QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                            QStringLiteral("--window-size=900,1100"), QStringLiteral("--screenshot=") + png,
                            QStringLiteral("file://") + page});
    QVERIFY2(browser.waitForFinished(180000), "chromium did not finish in 3 minutes");
    const QByteArray log = browser.readAll();
    QImage image;
    QVERIFY2(image.load(png), log.right(2000).constData());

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
