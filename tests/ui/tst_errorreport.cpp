/*
 * Checks how an error number, source and description, plus a caller's message, become a framed
 * text whose lines are joined by CR LF. It also checks that showError passes that text to a
 * message sink as one critical box titled Error..., and shows nothing when the number is zero.
 * RecordingMessageSink keeps each box's title, icon and text instead of showing it, so the slots
 * can inspect what would have appeared.
 */
#include "RecordingMessageSink.h"
#include "ui/ErrorBox.h"
#include "util/ErrorReport.h"

#include <QTest>

using namespace seatwatch;

class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void buildsFramedText_data();
    void buildsFramedText();
    void showsCriticalBoxTitledError();
    void numberZeroShowsNothing();
};

void TestErrorReport::buildsFramedText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expectedMiddle"); // lines 2, 4 and 6 onwards up to line 7

    QTest::newRow("ordinary") << 13 << "Seatwatch" << "Type mismatch" << "Could not Load Chart:loadChart()"
                              << QStringList{"* E R R O R: 13 (Seatwatch)", "* SysErr: Type mismatch",
                                             "* Could not Load Chart:loadChart()"};
    // A large negative number is printed as it is, sign included.
    QTest::newRow("negative number") << -2147467259 << "src" << "d" << "m"
                                     << QStringList{"* E R R O R: -2147467259 (src)", "* SysErr: d", "* m"};
    // Empty fields keep the framing: the parentheses stay empty, and the message line is a star
    // followed by a blank.
    QTest::newRow("empty source and message") << 5 << "" << "x" << ""
                                              << QStringList{"* E R R O R: 5 ()", "* SysErr: x", "* "};
    // A message with its own line breaks continues unframed; the reader's failure message relies on it.
    QTest::newRow("multi-line message")
        << 6 << "Seatwatch" << "Overflow" << "Could not load: f\r\n* If problem persists\r\n*"
        << QStringList{"* E R R O R: 6 (Seatwatch)", "* SysErr: Overflow", "* Could not load: f",
                       "* If problem persists", "*"};
}

void TestErrorReport::buildsFramedText()
{
    QFETCH(int, number);
    QFETCH(QString, source);
    QFETCH(QString, description);
    QFETCH(QString, message);
    QFETCH(QStringList, expectedMiddle);

    const QString text = buildErrorReport(ErrorInfo{number, source, description}, message);
    // Together with the next check: no trailing break and no bare LF anywhere, so every break is
    // CR LF and splitting on CR LF gives exactly the lines.
    QVERIFY(!text.endsWith(QLatin1String("\r\n")));
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    const QStringList lines = text.split(QStringLiteral("\r\n"));

    QStringList expected;
    // The expected frame is an 88-star rule, the error line, 63 stars plus one blank (64
    // characters, checked at the end), the SysErr line and a lone star. After that come the
    // message lines, the bug-report line and a closing 88-star rule.
    expected << QString(88, '*') << expectedMiddle[0] << QString(63, '*') + ' ' << expectedMiddle[1] << "*";
    // mid(2) takes the message line, or every line of a multi-line message, which the text carries
    // as given.
    expected << expectedMiddle.mid(2);
    expected << "*            Report bugs to: bugs@zentrova.example" << QString(88, '*');
    QCOMPARE(lines, expected);
    QCOMPARE(lines[2].size(), 64);
}

void TestErrorReport::showsCriticalBoxTitledError()
{
    RecordingMessageSink sink;
    showError(sink, ErrorInfo{6, "Seatwatch", "Overflow"}, "Could not turn on license: cbTurnOnLicense()");
    QCOMPARE(sink.boxes.size(), 1);
    QCOMPARE(sink.boxes[0].title, QStringLiteral("Error..."));
    QCOMPARE(sink.boxes[0].icon, BoxIcon::Critical);
    // The trailing CR LF shows that the message line is followed by more framing rather than
    // ending the text.
    QVERIFY(sink.boxes[0].text.contains("* Could not turn on license: cbTurnOnLicense()\r\n"));
}

void TestErrorReport::numberZeroShowsNothing()
{
    RecordingMessageSink sink;
    showError(sink, ErrorInfo{0, "Seatwatch", "whatever"}, "message");
    // A number of zero means no error, so not a single box is recorded.
    QVERIFY(sink.boxes.isEmpty());
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
