// "getLicData --report" takes the day's denials and revocations from the archive named in
// getLicData.conf: a day worked out by hand (a delta from the evening before, a caught-up
// sample without totals, a restart), a host without totals (unknown, not 0), and archive=off
// or an archive that cannot be reached: unknown everywhere, said once on standard error.
#include "CollectorRig.h"
#include "KnownArchive.h"

#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace seatwatch;

namespace {

ArchiveSample counted(const QString &host, const QString &at, std::optional<qint64> denied,
                      std::optional<qint64> revoked, const QString &since)
{
    ArchiveSample s = archiveSample(host, at, 40, 3, 37, "a b");
    s.deniedTotal = denied;
    s.revokedTotal = revoked;
    s.countingSince = archiveTime(since);
    return s;
}

} // namespace

class TestReportDenials : public QObject {
    Q_OBJECT
    CollectorRig m_rig;
    QString m_archivePath;

    QByteArray report(const QString &archiveSetting, QByteArray &err, const char *format = "json")
    {
        m_rig.folder().writeFile("getLicData.conf", ("mode=simulate\narchive=" + archiveSetting + "\n").toUtf8());
        QProcess p;
        m_rig.start(p, {"--report", "--date", "2026-12-05", "--format", format});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qWarning() << p.readAllStandardError();
        err = p.readAllStandardError();
        return p.readAllStandardOutput();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.setUp());
        QVERIFY(m_rig.folder().writeFile("data/curData12_5.txt",
                                         "12-05-2026;09:00;lic01;40;3;37;a b\r\n12-05-2026;09:01;lic01;40;3;37;a b\r\n"
                                         "12-05-2026;09:02;lic01;40;3;37;a b\r\n12-05-2026;09:00;lic02;5;1;4;c\r\n"));
        m_archivePath = m_rig.folder().file("elsewhere/archive.sqlite");
        ArchiveLocation location;
        location.kind = ArchiveLocation::Kind::Sqlite;
        location.sqlitePath = m_archivePath;
        SampleArchive archive;
        QString error;
        QVERIFY2(archive.open(location, &error), qPrintable(error));
        // lic01: 7 denied by the evening before; 10 at 09:00 (3 more, 1 revoked); 09:01 caught
        // up from the day file; restarted by 09:02 with 2 denied since: 5 denied, 1 revoked.
        QVERIFY2(archive.storeBatch({counted("lic01", "2026-12-04 23:59:00", 7, 0, "2026-12-01 06:00:00"),
                                     counted("lic01", "2026-12-05 09:00:00", 10, 1, "2026-12-01 06:00:00"),
                                     counted("lic01", "2026-12-05 09:01:00", std::nullopt, std::nullopt, ""),
                                     counted("lic01", "2026-12-05 09:02:00", 2, 0, "2026-12-05 09:01:30"),
                                     counted("lic02", "2026-12-05 09:00:00", std::nullopt, std::nullopt, "")},
                                    &error),
                 qPrintable(error));
    }

    void fromTheArchive()
    {
        QByteArray err;
        const QJsonArray days = QJsonDocument::fromJson(report("sqlite:" + m_archivePath, err)).array();
        QCOMPARE(days.size(), 2);
        QCOMPARE(days[0].toObject().value("denied").toInt(), 5);
        QCOMPARE(days[0].toObject().value("revoked").toInt(), 1);
        QVERIFY(days[1].toObject().value("denied").isNull());
        QVERIFY(days[1].toObject().value("revoked").isNull());
        QVERIFY2(!err.contains("unknown"), err.constData());
        const QByteArray text = report("sqlite:" + m_archivePath, err, "text");
        QVERIFY2(text.contains("  denied           5\n  revoked          1\n"), text.constData());
        QVERIFY2(text.contains("  denied           unknown\n"), text.constData());
        QVERIFY(report("sqlite:" + m_archivePath, err, "csv").contains(",a:0.05 b:0.05,5,1\n"));
    }

    void unknownWithoutArchive_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("said");
        QTest::newRow("archive=off") << "off" << "archive=off";
        QTest::newRow("unreachable") << "postgresql://nobody@127.0.0.1:1/none" << "cannot open the archive";
    }
    void unknownWithoutArchive()
    {
        QFETCH(QString, setting);
        QFETCH(QString, said);
        QByteArray err;
        const QByteArray out = report(setting, err, "csv");
        QVERIFY2(out.contains(",a:0.05 b:0.05,,\n"), out.constData());
        QCOMPARE(err.count("denied and revoked unknown"), 1);
        QVERIFY2(err.contains(said.toUtf8()), err.constData());
    }
};

QTEST_GUILESS_MAIN(TestReportDenials)
#include "tst_reportdenials.moc"
