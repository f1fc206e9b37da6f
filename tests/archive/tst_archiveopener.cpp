// Opening an archive on a thread of its own: the archive handed over works in the thread that
// takes it, a failure says what a direct opening says, and an opener given up on while the
// server does not answer neither waits for it nor leaves a connection open behind.
#include "ArchiveBackends.h"
#include "ArchiveRows.h"
#include "FrozenServer.h"

#include "archive/ArchiveOpener.h"
#include "archive/ArchiveSchema.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>
#include <QThread>

using namespace seatwatch;

class TestArchiveOpener : public QObject {
    Q_OBJECT
    ArchiveBackends m_backends;

    // The new archive on database is set up (the schema is current) and no one else is connected.
    bool setUpAndLeft(const QString &database)
    {
        SampleArchive reader; // creates nothing, and refuses an archive not set up
        if (!reader.openForReading(m_backends.cluster().location(database), 10000, nullptr))
            return false;
        QSqlQuery q(reader.database());
        return q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                     " AND pid <> pg_backend_pid()"))
            && q.next() && q.value(0).toInt() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_backends.startCluster(), qPrintable(m_backends.serverError()));
        if (!m_backends.serverUp())
            QSKIP(qPrintable(m_backends.serverError()));
    }

    void takeHandsOverAnOpenArchive()
    {
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(QStringLiteral("postgresql"), location, &error), qPrintable(error));
        ArchiveOpener opener(location, RunDeadline(60000));
        std::unique_ptr<SampleArchive> archive;
        int version = 0;
        QVERIFY2(opener.take(archive, version, &error), qPrintable(error));
        QVERIFY(archive && archive->isOpen());
        QCOMPARE(version, ArchiveSchemaVersion); // a new database is set up as openUnmigrated() does
        QCOMPARE(archive->database().driver()->thread(), QThread::currentThread());
        ArchiveSample sample;
        sample.host = QStringLiteral("lic01");
        sample.takenAt = archiveTime(QStringLiteral("2026-12-07 09:15"));
        sample.maxLicences = 40;
        sample.inUse = 2;
        sample.available = 38;
        sample.users = QStringLiteral("ann bob");
        QVERIFY2(archive->store(sample, &error), qPrintable(error));
        QCOMPARE(archivedRows(*archive), QVector<ArchiveSample>{sample});
        QVERIFY(!opener.take(archive, version, &error)); // once only
        QVERIFY(archive && archive->isOpen());
    }

    void takeSaysWhyOpeningFailed()
    {
        QTcpServer probe; // a port that was free a moment ago and that nobody listens on now
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        ArchiveLocation location = m_backends.cluster().location(QStringLiteral("nowhere"));
        location.port = probe.serverPort();
        probe.close();
        QString direct;
        int version = 0;
        SampleArchive archive;
        QVERIFY(!archive.openUnmigrated(location, version, &direct));
        ArchiveOpener opener(location, RunDeadline(60000));
        std::unique_ptr<SampleArchive> taken;
        QString error;
        QVERIFY(!opener.take(taken, version, &error));
        QVERIFY(!taken);
        QCOMPARE(error, direct);
        QVERIFY(!error.isEmpty());
    }

    // connect_timeout would end a wait for the stopped server after 5 s; the opener given up on
    // returns at once, and its thread closes what it opened once the server answers again.
    void leavingDoesNotWaitForAStoppedServer()
    {
        ArchiveLocation location;
        QString error;
        QVERIFY2(m_backends.fresh(QStringLiteral("postgresql"), location, &error), qPrintable(error));
        QElapsedTimer clock;
        qint64 leftAfterMs = 0;
        {
            FrozenServer frozen(m_backends.cluster());
            QVERIFY(frozen.isFrozen());
            auto opener = std::make_unique<ArchiveOpener>(location, RunDeadline(60000));
            clock.start();
            opener.reset();
            leftAfterMs = clock.elapsed();
        }
        QVERIFY2(leftAfterMs < 2500, qPrintable(QStringLiteral("leaving took %1 ms").arg(leftAfterMs)));
        QVERIFY(ArchiveOpener::leftBehind());
        // The thread connects once the server answers (and sets the new archive up); then it
        // closes its connection by itself. Latched: QTRY evaluates the check more than once, and
        // the backend of the check's own previous connection may still be ending.
        bool left = false;
        QTRY_VERIFY_WITH_TIMEOUT(left = left || setUpAndLeft(location.database), 30000);
    }
};

QTEST_GUILESS_MAIN(TestArchiveOpener)
#include "tst_archiveopener.moc"
