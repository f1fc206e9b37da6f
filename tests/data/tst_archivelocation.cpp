// The archive= setting: the forms an administrator writes, and the mistakes that must be
// refused instead of quietly archiving somewhere else.
#include "data/ArchiveLocation.h"
#include "data/CollectorSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace seatwatch;

Q_DECLARE_METATYPE(ArchiveLocation::Kind)

class TestArchiveLocation : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<ArchiveLocation::Kind>("kind");
        QTest::addColumn<QString>("where"); // file, or user|password|host|port|database
        const auto sqlite = ArchiveLocation::Kind::Sqlite;
        const auto pg = ArchiveLocation::Kind::Postgres;
        QTest::newRow("absent") << "" << sqlite << "/prog dir/data/archive.sqlite";
        QTest::newRow("sqlite") << " sqlite " << sqlite << "/prog dir/data/archive.sqlite";
        QTest::newRow("relative file") << "sqlite:db/all.sqlite" << sqlite << "/prog dir/db/all.sqlite";
        QTest::newRow("absolute file") << "sqlite:/var/lib/sw.db" << sqlite << "/var/lib/sw.db";
        QTest::newRow("off") << "off" << ArchiveLocation::Kind::Off << "";
        QTest::newRow("full uri") << "postgresql://sw:p%40ss@db.example.com:6543/licences" << pg
                                  << "sw|p@ss|db.example.com|6543|licences";
        QTest::newRow("default port, no password") << "postgresql://sw@db/licences" << pg << "sw||db|5432|licences";
        QTest::newRow("short scheme") << "postgres://sw@db/licences" << pg << "sw||db|5432|licences";
        QTest::newRow("socket folder") << "postgresql://sw@/licences?host=/run/postgresql" << pg
                                       << "sw||/run/postgresql|5432|licences";
    }
    void parse()
    {
        QFETCH(QString, value);
        QFETCH(ArchiveLocation::Kind, kind);
        QFETCH(QString, where);
        ArchiveLocation loc;
        QString error;
        QVERIFY2(parseArchiveSetting(value, "/prog dir", loc, &error), qPrintable(error));
        QCOMPARE(loc.kind, kind);
        if (kind == ArchiveLocation::Kind::Sqlite)
            QCOMPARE(loc.sqlitePath, where);
        if (kind == ArchiveLocation::Kind::Postgres)
            QCOMPARE(QStringList({loc.user, loc.password, loc.host, QString::number(loc.port), loc.database})
                         .join('|'), where);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("typo") << "sqlit";
        QTest::newRow("empty file") << "sqlite:";
        QTest::newRow("mysql") << "mysql://u@h/db";
        QTest::newRow("no database") << "postgresql://u@h/";
        QTest::newRow("bad port") << "postgresql://u@h:99999/db";
        QTest::newRow("unknown parameter") << "postgresql://u@h/db?sslmode=require&x=1";
        QTest::newRow("upper case") << "OFF";
    }
    void refused()
    {
        QFETCH(QString, value);
        ArchiveLocation loc;
        loc.kind = ArchiveLocation::Kind::Sqlite;
        QString error;
        QVERIFY(!parseArchiveSetting(value, "/p", loc, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(loc.kind, ArchiveLocation::Kind::Sqlite); // untouched
    }

    void describeHidesThePassword()
    {
        ArchiveLocation loc;
        QVERIFY(parseArchiveSetting("postgresql://sw:topsecret@db:5433/lic", "/p", loc, nullptr));
        QCOMPARE(loc.describe(), QStringLiteral("postgresql://sw@db:5433/lic"));
    }

    // Whatever shape the value has, no message holds its password: the parser's reasons, the
    // masked value, and any text run through the secrets the value holds.
    void passwordNeverInAMessage_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("masked");
        QTest::newRow("blank not percent-encoded") << "postgresql://sw:Top Secret@host/db"
                                                   << "postgresql://sw:***@host/db";
        QTest::newRow("percent-encoded, bad port") << "postgresql://sw:Top%20Secret@host:99999/db"
                                                   << "postgresql://sw:***@host:99999/db";
        QTest::newRow("at sign and slash in it") << "postgresql://sw:Top@Se/cret@host/db"
                                                 << "postgresql://sw:***@host/db";
        QTest::newRow("no database") << "postgresql://sw:TopSecret@host" << "postgresql://sw:***@host";
        QTest::newRow("password parameter") << "postgresql://sw@host/db?password=TopSecret&x=1"
                                            << "postgresql://sw@host/db?password=***&x=1";
        QTest::newRow("unknown scheme") << "mysql://sw:TopSecret@host/db" << "mysql://sw:***@host/db";
    }
    void passwordNeverInAMessage()
    {
        QFETCH(QString, value);
        QTEST(maskedArchiveSetting(value), "masked");
        ArchiveLocation loc;
        QString error;
        QVERIFY(!parseArchiveSetting(value, "/p", loc, &error));
        QVERIFY2(error.contains("***") && !error.contains("Secret") && !error.contains("cret"), qPrintable(error));
        const QStringList secrets = archiveSecrets(value);
        QVERIFY(!secrets.isEmpty());
        const QString text = "libpq said: password for " + value + " and " + QUrl::fromPercentEncoding(value.toUtf8());
        QVERIFY2(!maskSecrets(text, secrets).contains("Secret"), qPrintable(maskSecrets(text, secrets)));
    }

    // The collector, the window and the explorer all take the location from the settings.
    void readFromTheSettingsFile()
    {
        QTemporaryDir dir;
        CollectorSettings settings;
        QString error;
        QVERIFY(readCollectorSettings(dir.path(), settings, &error)); // no file: the default
        QCOMPARE(settings.archiveLocation.kind, ArchiveLocation::Kind::Sqlite);
        QCOMPARE(settings.archiveLocation.sqlitePath, QDir::cleanPath(dir.path() + "/data/archive.sqlite"));

        QFile conf(dir.filePath("getLicData.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("host=licsrv01\narchive = off\n");
        conf.close();
        QVERIFY2(readCollectorSettings(dir.path(), settings, &error), qPrintable(error));
        QCOMPARE(settings.archiveLocation.kind, ArchiveLocation::Kind::Off);

        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("archive=sqlite:db/all.sqlite\n");
        conf.close();
        QVERIFY2(readCollectorSettings(dir.path(), settings, &error), qPrintable(error));
        QCOMPARE(settings.archiveLocation.sqlitePath, QDir::cleanPath(dir.path() + "/db/all.sqlite"));

        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("archive=mongodb://x\n");
        conf.close();
        QVERIFY(!readCollectorSettings(dir.path(), settings, &error));
        QVERIFY2(error.contains("mongodb"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestArchiveLocation)
#include "tst_archivelocation.moc"
