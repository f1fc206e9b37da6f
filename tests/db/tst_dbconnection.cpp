/*
 * Checks how DbConnection turns an OLE DB style connection string into an open Qt SQL connection.
 * Provider names map to drivers, keys match regardless of case, and a path with separators or
 * URL-like characters reaches SQLite unchanged as a file name. A failed open leaves the connection
 * closed, with a description naming the bad part. The ODBC string built for Access files must
 * brace-quote its DBQ value when it holds ; or }, and the Jet provider must give that same string
 * on Windows and the SQLite driver elsewhere.
 */
#include "TempProgramFolder.h"
#include "db/DbRecordset.h"
#include "db/DriverChoice.h"
#include "SqliteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace seatwatch;
using namespace dbtest;

class TestDbConnection : public QObject {
    Q_OBJECT
private slots:
    void providers_data();
    void providers();
    void accessGoesThroughOdbc_data();
    void accessGoesThroughOdbc();
    // After every test no connection may still be registered, so each DbConnection must remove its
    // Qt connection when it is destroyed.
    void cleanup() { QCOMPARE(QSqlDatabase::connectionNames(), QStringList()); }
};

void TestDbConnection::providers_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("format"); // %1 = path
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("inError"); // part of the description on failure
    QTest::newRow("Jet") << "a.mdb" << "Provider=Microsoft.Jet.OLEDB.3.51;Data Source=%1" << true << "";
    QTest::newRow("SQLite by name") << "a.db" << "Provider=SQLite;Data Source=%1" << true << "";
    QTest::newRow("QSQLITE, keys in any case") << "a.db" << "provider=QSQLITE; DATA SOURCE=%1" << true << "";
    // The path holds characters that a connection-string or URI parser could treat specially; the
    // directory listing at the end proves no second file was made.
    QTest::newRow("path with ; # ? % and blanks") << "o;r #v?i%20x.mdb" << "Provider=SQLite;Data Source=%1" << true << "";
    QTest::newRow("unknown provider") << "a.db" << "Provider=Foo.Bar.1;Data Source=%1" << false << "Foo.Bar.1";
    QTest::newRow("no provider") << "a.db" << "Data Source=%1" << false << "Provider";
    QTest::newRow("no data source") << "a.db" << "Provider=SQLite" << false << "Data Source";
}

void TestDbConnection::providers()
{
    QFETCH(QString, fileName);
    QFETCH(QString, format);
    QFETCH(bool, opens);
    QFETCH(QString, inError);
    TempProgramFolder folder;
    const QString path = folder.file("data/" + fileName);
    // The file is made first with the plain table, so a successful open has a table to insert
    // into.
    QVERIFY(runOn(path, {plainTable}));
    QVERIFY(QFileInfo(path).isFile());
    // Formats without %1 are used as they are.
    const QString cs = format.contains("%1") ? format.arg(path) : format;

    {
        // The block ends the connection's life before the file is read back through a separate
        // connection.
        const auto conn = std::make_shared<DbConnection>();
        QCOMPARE(conn->open(cs), opens);
        QCOMPARE(conn->isOpen(), opens);
        // The string is kept exactly as given, even when opening fails.
        QCOMPARE(conn->connectionString(), cs);
        if (opens) {
            DbRecordset rs;
            QVERIFY2(rs.open("INSERT INTO tLicCurData(TDate) VALUES('d')", conn), qPrintable(rs.lastError().description));
            // A second open on an open connection returns false and leaves the connection open.
            QVERIFY(!conn->open(cs)); // an open connection is not opened twice
            QVERIFY(conn->isOpen());
        } else {
            QVERIFY2(conn->lastError().description.contains(inError), qPrintable(conn->lastError().description));
            QVERIFY(conn->lastError().isError());
        }
    }
    // There is exactly one row when the open worked, so a failed open wrote nothing.
    QCOMPARE(usageRows(path).size(), opens ? 1 : 0);
    // Only the one file: SQLite must not have made another from a misread name.
    QCOMPARE(QDir(folder.file("data")).entryList(QDir::Files), QStringList{fileName});
}

void TestDbConnection::accessGoesThroughOdbc_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("databaseName");
    QTest::newRow("plain") << R"(C:\Program Files\Seatwatch\data\orvix.mdb)"
                           << R"(DRIVER={Microsoft Access Driver (*.mdb)};DBQ=C:\Program Files\Seatwatch\data\orvix.mdb)";
    QTest::newRow("separator in path") << R"(C:\a;b\orvix.mdb)"
                                       << R"(DRIVER={Microsoft Access Driver (*.mdb)};DBQ={C:\a;b\orvix.mdb})";
    // A } inside the braces is doubled, as ODBC brace quoting requires.
    QTest::newRow("brace in path") << R"(C:\a}b\orvix.mdb)"
                                   << R"(DRIVER={Microsoft Access Driver (*.mdb)};DBQ={C:\a}}b\orvix.mdb})";
}

void TestDbConnection::accessGoesThroughOdbc()
{
    QFETCH(QString, path);
    QFETCH(QString, databaseName);
    const DriverChoice odbc = accessOdbcDriver(path);
    QCOMPARE(odbc.driver, "QODBC");
    QCOMPARE(odbc.databaseName, databaseName);
    const std::optional<DriverChoice> jet = chooseDriver("Microsoft.Jet.OLEDB.3.51", path);
    QVERIFY(jet);
#ifdef Q_OS_WIN
    QCOMPARE(jet->databaseName, databaseName);
#else
    QCOMPARE(jet->driver, "QSQLITE");
#endif
}

QTEST_GUILESS_MAIN(TestDbConnection)
#include "tst_dbconnection.moc"
