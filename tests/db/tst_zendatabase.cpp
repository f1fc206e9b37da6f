/*
 * Drives insertLicCurData the way the main window does and records the message boxes that
 * showDbFailure raises. A successful call writes the built-in row to data/orvix.mdb and leaves
 * both the connection and the recordset open in the caller's pointers. A failed connect raises one
 * box, runs no statement and leaves the folder untouched, while a failed statement raises a
 * different box holding the driver's description. Each call opens a fresh connection that replaces
 * the held one, and the old one goes only when its last pointer does, which cleanup checks by
 * requiring that no Qt connections remain.
 */
#include "RecordingMessageSink.h"
#include "TempProgramFolder.h"
#include "SqliteFile.h"
#include "db/UsageTable.h"
#include "db/zenDatabase.h"
#include "app/MainBoxes.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>

using namespace seatwatch;
using namespace dbtest;

namespace {

// The usage database lives at data/orvix.mdb under the temporary program folder.
QString dbPath(const TempProgramFolder &folder)
{
    return joinPath(folder.path(), "data/orvix.mdb");
}

// A program folder with the members the main window keeps for the usage table.
struct UsageDb {
    TempProgramFolder folder;
    RecordingMessageSink sink;
    // dbConn and dbRecordset start empty and are filled in or replaced by each insert, just as the
    // window's members are.
    DbConnectionPtr dbConn;
    DbRecordsetPtr dbRecordset;

    QString path() const { return dbPath(folder); }
    // Builds the schema through the test's own connection, which is closed again before insert
    // runs.
    bool create(const QStringList &schema) const { return runOn(path(), schema); }
    // As the window does it: the failure the module returns, shown in its box.
    void insert() { showDbFailure(sink, insertLicCurData(folder.path(), dbConn, dbRecordset)); }
};

} // namespace

class TestZenDatabase : public QObject {
    Q_OBJECT
private slots:
    void insertWritesBuiltInRowAndKeepsConnectionOpen();
    void connectFailureShowsBoxAndRunsNothing_data();
    void connectFailureShowsBoxAndRunsNothing();
    void statementFailureShowsBox_data();
    void statementFailureShowsBox();
    void twoCallsOpenTwoConnections_data();
    void twoCallsOpenTwoConnections();
    void executeOnClosedConnectionShowsBox();
    void cleanup();
};

void TestZenDatabase::cleanup()
{
    // Every connection the module made must be gone once its objects are.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
}

void TestZenDatabase::insertWritesBuiltInRowAndKeepsConnectionOpen()
{
    UsageDb db;
    QVERIFY(db.create({plainTable}));

    db.insert();

    QVERIFY(db.sink.boxes.isEmpty());
    // Exactly one row is written, equal to builtInRow.
    QCOMPARE(usageRows(db.path()), QList<QStringList>{builtInRow});
    QVERIFY(db.dbConn && db.dbConn->isOpen());
    // The connection string names the Jet provider even though the file was made with SQLite.
    QCOMPARE(db.dbConn->connectionString(), "Provider=Microsoft.Jet.OLEDB.3.51;Data Source=" + db.path());
    QVERIFY(db.dbRecordset && db.dbRecordset->isOpen());
    // The recordset runs on the very connection held in dbConn.
    QCOMPARE(db.dbRecordset->activeConnection(), db.dbConn);
    QCOMPARE(db.dbRecordset->rowsAffected(), 1);
}

void TestZenDatabase::connectFailureShowsBoxAndRunsNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // written as orvix.mdb unless null
    QTest::addColumn<bool>("directory");     // orvix.mdb is a folder instead
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("text file") << QByteArray("TDate;TTime\r\n01-02-2002;12:01\r\n") << false;
    // A file made of one repeated byte cannot be opened as a database either.
    QTest::newRow("binary junk") << QByteArray(4096, '\xA5') << false;
    QTest::newRow("folder in its place") << QByteArray() << true;
}

void TestZenDatabase::connectFailureShowsBoxAndRunsNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, directory);
    UsageDb db;
    const QString path = db.path();
    if (!content.isNull())
        QVERIFY(db.folder.writeFile("data/orvix.mdb", content));
    if (directory)
        QVERIFY(QDir(db.folder.path()).mkpath("data/orvix.mdb"));
    const QDir data(db.folder.file("data"));
    // The listing is taken before the call, so any database or journal file the failed open
    // creates shows up as a difference.
    const QStringList before = data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    db.insert();

    QCOMPARE(db.sink.boxes.size(), 1);
    // The text is a fixed message with the path, each line ended by CRLF.
    QCOMPARE(db.sink.boxes[0].text, "Could not connect to Database\r\n" + path + "\r\n");
    QCOMPARE(db.sink.boxes[0].title, "Error Connecting to Database..");
    QCOMPARE(db.sink.boxes[0].icon, BoxIcon::Critical);
    // A null recordset proves no statement was tried after the failed connect.
    QVERIFY(!db.dbRecordset); // no statement was tried
    // dbConn is still set, but closed, and keeps the connection string and the error for the
    // caller.
    QVERIFY(db.dbConn && !db.dbConn->isOpen());
    QCOMPARE(db.dbConn->connectionString(), jetConnectionString(path));
    QVERIFY(!db.dbConn->lastError().description.isEmpty());
    // Nothing created or changed: no database, no journal, the file's bytes as they were.
    QCOMPARE(data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // Existing content must come back byte for byte, so the failed open must not write to the
    // file.
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

void TestZenDatabase::statementFailureShowsBox_data()
{
    QTest::addColumn<QStringList>("schema");
    QTest::addColumn<QString>("cause"); // part of the driver's description
    QTest::newRow("empty database") << QStringList{"PRAGMA user_version = 1"} << "no such table: tLicCurData";
    QTest::newRow("other table only") << QStringList{"CREATE TABLE tOther(a TEXT)"} << "no such table: tLicCurData";
    QTest::newRow("column missing")
        << QStringList{"CREATE TABLE tLicCurData(TDate TEXT, TTime TEXT, LicHost TEXT)"} << "no column named MaxLicense";
    // A CHECK that rejects '1' makes the insert fail on the value alone, with the table and all
    // columns present.
    QTest::newRow("counts refuse text")
        << QStringList{"CREATE TABLE tLicCurData(TDate TEXT, TTime TEXT, LicHost TEXT,"
                       " MaxLicense TEXT CHECK(MaxLicense <> '1'), CurrentUsers TEXT,"
                       " AvailableLicense TEXT, ActiveUsers TEXT)"}
        << "CHECK constraint failed";
}

void TestZenDatabase::statementFailureShowsBox()
{
    QFETCH(QStringList, schema);
    QFETCH(QString, cause);
    UsageDb db;
    QVERIFY(db.create(schema));

    db.insert();

    QCOMPARE(db.sink.boxes.size(), 1);
    // The box text is "Error:" plus the driver's description on one line, then a fixed second
    // line, and the regex captures the description.
    const QRegularExpressionMatch m =
        QRegularExpression("^Error:([^\r\n]+)\r\nCould not execute SQL:tExecuteSQL\\(\\)$").match(db.sink.boxes[0].text);
    QVERIFY2(m.hasMatch(), qPrintable(db.sink.boxes[0].text));
    QVERIFY2(m.captured(1).contains(cause), qPrintable(m.captured(1)));
    QCOMPARE(m.captured(1), db.dbRecordset->lastError().description);
    QCOMPARE(db.sink.boxes[0].title, "Error...");
    QCOMPARE(db.sink.boxes[0].icon, BoxIcon::Critical);
    QVERIFY(db.dbConn->isOpen()); // the connection itself is fine
    // The recordset is left closed after its statement failed.
    QVERIFY(!db.dbRecordset->isOpen());
}

void TestZenDatabase::twoCallsOpenTwoConnections_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("table takes repeats") << QString(plainTable) << 2;
    // plainTable has a single ')', so replace puts the UNIQUE clause at its end, and a second
    // identical insert then fails.
    QTest::newRow("unique row") << QString(plainTable).replace(")", ", UNIQUE(TDate, TTime, LicHost))") << 1;
}

void TestZenDatabase::twoCallsOpenTwoConnections()
{
    QFETCH(QString, table);
    QFETCH(int, rowsAfter);
    UsageDb db;
    QVERIFY(db.create({table}));

    db.insert();
    QVERIFY(db.sink.boxes.isEmpty());
    DbConnectionPtr first = db.dbConn;
    const QString firstName = first->connectionName();
    QVERIFY(QSqlDatabase::contains(firstName));
    db.insert();

    // Each call makes a new connection object instead of reusing the held one.
    QVERIFY(db.dbConn != first);
    QVERIFY(db.dbConn->isOpen());
    QVERIFY(first->isOpen()); // still held here, so not yet released
    // Both Qt connections exist side by side while first is still held.
    QCOMPARE(QSqlDatabase::connectionNames().size(), 2);
    const QList<QStringList> rows = usageRows(db.path());
    QCOMPARE(rows.size(), rowsAfter);
    for (const QStringList &row : rows)
        QCOMPARE(row, builtInRow);
    // With the UNIQUE table the second insert raises one statement box, and the first row stays.
    if (rowsAfter == 1) {
        QCOMPARE(db.sink.boxes.size(), 1);
        const RecordedBox &box = db.sink.boxes[0];
        QCOMPARE(box.title, "Error...");
        QCOMPARE(box.text, "Error:" + db.dbRecordset->lastError().description
                               + "\r\nCould not execute SQL:tExecuteSQL()");
        QVERIFY2(box.text.contains("UNIQUE constraint failed"), qPrintable(box.text));
    } else {
        QVERIFY(db.sink.boxes.isEmpty());
    }
    // Once replaced and no longer held, the old connection is released.
    const QString secondName = db.dbConn->connectionName();
    QVERIFY(secondName != firstName);
    // Dropping the last pointer to the old connection removes its Qt connection, leaving only the
    // new name.
    first.reset();
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList{secondName});
}

void TestZenDatabase::executeOnClosedConnectionShowsBox()
{
    TempProgramFolder folder;
    RecordingMessageSink sink;
    DbConnectionPtr conn;
    // No database file was made, so connecting fails, and the result still carries the path it
    // tried.
    const DbResult connected = connectDB(dbPath(folder), conn);
    QVERIFY(!connected.ok());
    QCOMPARE(connected.path, dbPath(folder));
    showDbFailure(sink, connected);
    DbRecordsetPtr rs;
    // The closed connection from the failed connect and a null connection both give the same
    // "connection is closed" box.
    showDbFailure(sink, tExecuteSQL("SELECT 1", rs, conn));
    showDbFailure(sink, tExecuteSQL("SELECT 1", rs, nullptr));
    QCOMPARE(sink.boxes.size(), 3);
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(sink.boxes[i].text,
                 "Error:Operation is not allowed when the connection is closed.\r\nCould not execute SQL:tExecuteSQL()");
        QCOMPARE(sink.boxes[i].title, "Error...");
    }
    // rs is set by these calls but stays closed.
    QVERIFY(rs && !rs->isOpen());
}

QTEST_GUILESS_MAIN(TestZenDatabase)
#include "tst_zendatabase.moc"
