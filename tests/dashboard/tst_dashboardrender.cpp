// The dashboard's pages as a browser shows them under their own content policy (set in the
// page as the service sends it in a header), in a network namespace without network: a host's
// day with its bars and the samples with none free in their colours, the table's rules drawn by
// the page's one style block (a policy that refused it would leave them out), and the heatmap.
#include "BrowserShot.h"
#include "dashboard/DashboardCharts.h"
#include "dashboard/DashboardHtml.h"

#include <QFile>
#include <QTest>

using namespace seatwatch;

namespace {

QDateTime at(int minutes)
{
    return QDateTime(QDate(2026, 12, 14), QTime(0, 0).addSecs(minutes * 60), Qt::UTC);
}

// A working day every five minutes, out of licences from 10:00 to 11:00.
HostPageData busyHost()
{
    HostPageData data;
    data.generatedAt = at(18 * 60);
    data.status.host = QStringLiteral("lic01");
    data.status.configured = true;
    data.status.lastSample = at(17 * 60 + 55);
    for (int m = 8 * 60; m < 18 * 60; m += 5) {
        const int inUse = m >= 10 * 60 && m < 11 * 60 ? 20 : 8 + (m / 60) % 5;
        data.status.today.append(UsagePoint{at(m), inUse, 20, 20 - inUse, std::nullopt});
    }
    data.status.inUse = data.status.today.constLast().inUse;
    data.status.maxLicences = 20;
    HostFigures f;
    f.host = QStringLiteral("lic01");
    f.from = QDate(2026, 9, 16);
    f.to = QDate(2026, 12, 14);
    f.dailyPeaks = {UsagePoint{at(600), 20, 20, 0, std::nullopt}};
    f.users = {UserTime{QStringLiteral("ann"), 12.5, 2, 3, at(480), at(1000)}};
    data.figures = f;
    return data;
}

// Rows with a run of 200 pixels or more in the rules' grey: a line, not text.
int longGreyRuns(const QImage &image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            run = qAbs(c.red() - 0x99) + qAbs(c.green() - 0x99) + qAbs(c.blue() - 0x99) < 12 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        rows += longest >= 200;
    }
    return rows;
}

QColor colourOf(const char *hex)
{
    return QColor(QString::fromLatin1(hex));
}

} // namespace

class TestDashboardRender : public QObject {
    Q_OBJECT
private slots:
    void chromiumShowsTheHostsDay()
    {
        if (!haveBrowser())
            SKIP_OUTSIDE_CI(QStringLiteral("needs chromium and unshare (chromium, util-linux packages)"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString html = DashboardHtml::hostPage(busyHost());
        // What the service's header says, as the page's own first words; frame-ancestors has no
        // meaning there.
        const QString policy = DashboardHtml::contentSecurityPolicy().section(QStringLiteral("; frame-ancestors"), 0, 0);
        html.replace(QStringLiteral("<head>"), QStringLiteral("<head><meta http-equiv=\"Content-Security-Policy\" content=\"%1\"/>").arg(policy));
        const QString page = dir.filePath(QStringLiteral("host.html"));
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(html.toUtf8()) > 0);
        f.close();
        QImage image;
        QByteArray log;
        QVERIFY2(browserShot(dir, page, QSize(1000, 2400), image, log), log.constData());

        const QColor bar = colourOf(DashboardCharts::barColour()), out = colourOf(DashboardCharts::exhaustedColour());
        const int bars = pixelsNear(image, bar.red(), bar.green(), bar.blue());
        const int exhausted = pixelsNear(image, out.red(), out.green(), out.blue());
        QVERIFY2(bars > 3000, qPrintable(QStringLiteral("in-use bars: %1 pixels").arg(bars)));
        QVERIFY2(exhausted > 1000, qPrintable(QStringLiteral("none-free bars: %1 pixels").arg(exhausted)));
        // The rule under the users table's header comes from the style block alone.
        const int rules = longGreyRuns(image);
        QVERIFY2(rules >= 1, qPrintable(QStringLiteral("header rules: %1").arg(rules)));
    }
};

QTEST_GUILESS_MAIN(TestDashboardRender)
#include "tst_dashboardrender.moc"
