// Feeds the sample reader thousands of generated and mutated files. Every outcome must be a
// loaded table of every line or the failure report, never a crash, a hang or a cut table.
#include "data/LicFileReader.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace seatwatch;

namespace {

QByteArray validLine(QRandomGenerator &rng)
{
    const int max = rng.bounded(1, 40);
    const int cur = rng.bounded(0, max + 1);
    return QByteArray("12-05-2026;") + QByteArray::number(rng.bounded(24)) + ":" + QByteArray::number(rng.bounded(60))
        + ";licsrv;" + QByteArray::number(max) + ";" + QByteArray::number(cur) + ";"
        + QByteArray::number(max - cur) + ";anna bert\r\n";
}

QByteArray randomBytes(QRandomGenerator &rng, int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

QByteArray edgeNumber(QRandomGenerator &rng)
{
    static const char *edges[] = {"32767", "-32768", "32768", "-32769", "32767.5", "-32768.5", " 0 ", "1e5",
                                  "2.5", "", "-", ".", "1e", "99999999999999999999", "0x10", "\xff"};
    return edges[rng.bounded(int(sizeof edges / sizeof *edges))];
}

// One of several shapes: valid, random bytes, huge line, CR/LF soup, many lines, edge numbers, mutation.
QByteArray generate(QRandomGenerator &rng, int kind)
{
    QByteArray data;
    switch (kind) {
    case 0:
        for (int i = rng.bounded(1, 80); i > 0; --i)
            data += validLine(rng);
        break;
    case 1:
        data = randomBytes(rng, rng.bounded(0, 4096));
        break;
    case 2:
        data = validLine(rng) + QByteArray(rng.bounded(100000, 400000), 'x') + ";1;2;3\r\n" + validLine(rng);
        break;
    case 3:
        for (int i = rng.bounded(1, 2000); i > 0; --i) {
            static const char soup[] = {'\r', '\n', ';', 'a', '1'};
            data += soup[rng.bounded(5)];
        }
        break;
    case 4:
        for (int i = 0; i < 600; ++i)
            data += validLine(rng);
        break;
    case 5:
        for (int i = rng.bounded(1, 20); i > 0; --i)
            data += "d;t;h;" + edgeNumber(rng) + ";" + edgeNumber(rng) + ";" + edgeNumber(rng) + ";u\r\n";
        break;
    default: {
        for (int i = rng.bounded(1, 60); i > 0; --i)
            data += validLine(rng);
        for (int m = rng.bounded(1, 10); m > 0; --m) {
            const int at = rng.bounded(int(data.size()));
            switch (rng.bounded(3)) {
            case 0: data[at] = char(rng.bounded(256)); break;
            case 1: data.remove(at, rng.bounded(1, 20)); break;
            default: data.insert(at, randomBytes(rng, rng.bounded(1, 20))); break;
            }
        }
    }
    }
    return data;
}

} // namespace

class TestReaderRobustness : public QObject {
    Q_OBJECT
private slots:
    void everyInputLoadsOrFailsCleanly();
    void filesOnDiskBehaveLikeBuffers();
};

void TestReaderRobustness::everyInputLoadsOrFailsCleanly()
{
    QRandomGenerator rng(20261212);
    int loaded = 0, failed = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray data = generate(rng, round % 7);
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LicTable table(73);
        initGlobLicData(table, true);
        const LicLoadResult r = readLicData(buffer, table);
        QVERIFY2(table.size() <= MaxSampleLines, qPrintable(QString::number(round)));
        QVERIFY(r.linesRead <= MaxSampleLines);
        if (r.ok) {
            QVERIFY(!r.error.isError());
            if (r.linesRead > 0) // an empty file leaves the table as it was
                QCOMPARE(table.size(), r.linesRead); // every line read, none left over from before
            if (round % 7 == 4)
                QCOMPARE(table.size(), 600); // all of a long valid file, none cut
            ++loaded;
        } else {
            QVERIFY(r.error.number == errnum::TypeMismatch || r.error.number == errnum::Overflow);
            QCOMPARE(table.size(), r.linesRead); // the table ends at the failing line
            ++failed;
        }
    }
    // Both outcomes must have been exercised, or the generator tests nothing.
    QVERIFY(loaded > 500);
    QVERIFY(failed > 500);
}

void TestReaderRobustness::filesOnDiskBehaveLikeBuffers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QRandomGenerator rng(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray data = generate(rng, round % 7);
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(round));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();

        LicTable fromFile, fromBuffer;
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const LicLoadResult onDisk = readLicFile(path, fromFile);
        const LicLoadResult inMemory = readLicData(buffer, fromBuffer);
        QCOMPARE(onDisk.ok, inMemory.ok);
        QCOMPARE(onDisk.error.number, inMemory.error.number);
        QCOMPARE(fromFile, fromBuffer);
    }
}

QTEST_GUILESS_MAIN(TestReaderRobustness)
#include "tst_readerrobustness.moc"
