// The dashboard's values read from a real SQLite archive, checked against figures worked out by
// hand. lic01: 13 December 09:00 ann and bob, 09:10 and 09:20 bob (a 10-minute period: ann 10
// minutes, bob 30); 14 December 10:00 bob and zed, then zed alone to 10:40, the last with none of
// its 4 licences free (bob 10 more minutes, zed 50). lic02: one sample on the 14th, amy.
#include "archive/SampleArchive.h"
#include "dashboard/DashboardData.h"

#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

ArchiveSample sampleAt(const QString &host, const QDate &day, int hour, int minute, int max, int inUse, const QString &users)
{
    ArchiveSample s;
    s.host = host;
    s.takenAt = QDateTime(day, QTime(hour, minute), Qt::UTC);
    s.maxLicences = max;
    s.inUse = inUse;
    s.available = max - inUse;
    s.users = users;
    return s;
}

const QDate Sunday(2026, 12, 13), Monday(2026, 12, 14);

} // namespace

class TestDashboardData : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    SampleArchive m_archive;

private slots:
    void initTestCase()
    {
        ArchiveLocation location;
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = m_dir.filePath("archive.sqlite");
        QString error;
        QVERIFY2(m_archive.open(location, &error), qPrintable(error));
        QVector<ArchiveSample> samples = {sampleAt("lic01", Sunday, 9, 0, 4, 2, "ann bob"), sampleAt("lic01", Sunday, 9, 10, 4, 1, "bob"),
                                          sampleAt("lic01", Sunday, 9, 20, 4, 1, "bob"), sampleAt("lic01", Monday, 10, 0, 4, 2, "bob zed")};
        for (int minute = 10; minute <= 40; minute += 10)
            samples.append(sampleAt("lic01", Monday, 10, minute, 4, minute == 40 ? 4 : 1, "zed"));
        samples.last().expiryKnown = true;
        samples.last().earliestExpiry = QDate(2026, 12, 20);
        samples.append(sampleAt("lic02", Monday, 9, 0, 2, 1, "amy"));
        QVERIFY2(m_archive.storeBatch(samples, &error), qPrintable(error));
    }

    void statusIsTheLatestDay()
    {
        DashboardHost status;
        status.host = "lic01";
        status.configured = true;
        QString error;
        QVERIFY2(DashboardData::readStatus(m_archive, status, &error), qPrintable(error));
        QCOMPARE(status.lastSample, QDateTime(Monday, QTime(10, 40), Qt::UTC));
        QCOMPARE(status.today.size(), 5);
        QCOMPARE(status.inUse, 4);
        QCOMPARE(status.maxLicences, 4);
        QVERIFY(status.today.constLast().exhausted());
        QVERIFY(status.expiryKnown);
        QCOMPARE(status.earliestExpiry, QDate(2026, 12, 20));
        QVERIFY(status.configured); // what the caller set stays

        DashboardHost unknown;
        unknown.host = "lic09";
        QVERIFY2(DashboardData::readStatus(m_archive, unknown, &error), qPrintable(error));
        QVERIFY(!unknown.lastSample.isValid());
        QVERIFY(unknown.today.isEmpty());
    }

    void oneHostsFigures()
    {
        HostFigures f;
        QString error;
        QVERIFY2(DashboardData::readFigures(m_archive, "lic01", Monday, CapacitySettings(), f, &error), qPrintable(error));
        QVERIFY(f.hasAnswer);
        QCOMPARE(f.answer.host, QString("lic01"));
        QCOMPARE(f.from, Monday.addDays(-89));
        QCOMPARE(f.dailyPeaks.size(), 2);
        QCOMPARE(f.dailyPeaks.at(0).inUse, 2);
        QCOMPARE(f.dailyPeaks.at(1).inUse, 4);
        // Most hours first, not by name.
        QStringList users;
        for (const UserTime &u : f.users)
            users << QStringLiteral("%1 %2").arg(u.user).arg(qRound(u.hours * 60));
        QCOMPARE(users.join(", "), QString("zed 50, bob 40, ann 10"));
        QCOMPARE(f.months, QVector<QDate>{QDate(2026, 12, 1)});
        QCOMPARE(f.heatmap.cell(1, 10).peak, 4); // Monday 10:00-11:00
        QVERIFY(!f.heatmap.cell(7, 10).hasData);
    }

    void thePoolsFigures()
    {
        HostFigures f;
        QString error;
        QVERIFY2(DashboardData::readFigures(m_archive, QString(), Monday, CapacitySettings(), f, &error), qPrintable(error));
        QVERIFY(f.allHosts);
        QVERIFY(f.hasAnswer && f.answer.allHosts);
        QCOMPARE(f.answer.currentSize, 6); // each host's latest maximum, added
        // Per day the hosts' peaks added: lic01 alone on the 13th, 4 + 1 on the 14th.
        QCOMPARE(f.dailyPeaks.size(), 2);
        QCOMPARE(f.dailyPeaks.at(0).inUse, 2);
        QCOMPARE(f.dailyPeaks.at(1).inUse, 5);
        QCOMPARE(f.users.constFirst().user, QString("zed"));
        QVERIFY(std::any_of(f.users.begin(), f.users.end(), [](const UserTime &u) { return u.user == "amy"; }));
    }

    // A range without samples is no failure: the page says there is no answer, and still links
    // the reports of the year's months that have samples.
    void aRangeWithoutSamples()
    {
        HostFigures f;
        QString error;
        QVERIFY2(DashboardData::readFigures(m_archive, "lic01", QDate(2027, 6, 1), CapacitySettings(), f, &error), qPrintable(error));
        QVERIFY(!f.hasAnswer);
        QVERIFY(f.dailyPeaks.isEmpty());
        QVERIFY(f.users.isEmpty());
        QCOMPARE(f.months, QVector<QDate>{QDate(2026, 12, 1)});
    }
};

QTEST_GUILESS_MAIN(TestDashboardData)
#include "tst_dashboarddata.moc"
