/*
 * Checks how the "View" history choice picks its start folder and deals with a file chooser.
 * historyFolder maps the list item to a folder under data, and loadLicFile asks the chooser once
 * and hands back its answer. QtFileChooser turns the pipe-separated filter into Qt name filters
 * and runs a real QFileDialog. The recording chooser pins down the request each call sends. The
 * last test drives the real dialog from a timer, because the dialog's modal loop blocks the test
 * until it closes.
 */
#include "app/QtFileChooser.h"
#include "data/HistoryChoice.h"
#include "RecordingFileChooser.h"
#include "RecordingMessageSink.h"
#include "TempProgramFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace seatwatch;

namespace {
// Resolves links so two routes to the same temporary folder compare equal; a path that does not
// exist gives an empty result, so both sides must exist.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}
} // namespace

class TestHistoryChoice : public QObject {
    Q_OBJECT
private slots:
    void historyFolderFollowsItem_data();
    void historyFolderFollowsItem();
    void dialogIsSetUpAndAnswered_data();
    void dialogIsSetUpAndAnswered();
    void nameFiltersMapping_data();
    void nameFiltersMapping();
    void realDialogGivesPathOrPreset_data();
    void realDialogGivesPathOrPreset();
};

void TestHistoryChoice::historyFolderFollowsItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("relative");
    // Only the exact text "Day" maps to data itself; in the other rows the item, even "day" or
    // "Day " with its blank, is kept unchanged as a subfolder name.
    QTest::newRow("Day") << QStringLiteral("Day") << QStringLiteral("data");
    QTest::newRow("Month") << QStringLiteral("Month") << QStringLiteral("data/Month");
    QTest::newRow("day: case matters") << QStringLiteral("day") << QStringLiteral("data/day");
    QTest::newRow("Day with a blank") << QStringLiteral("Day ") << QStringLiteral("data/Day ");
}

void TestHistoryChoice::historyFolderFollowsItem()
{
    QFETCH(QString, item);
    QFETCH(QString, relative);
    const QString program = QStringLiteral("/opt/seat watch");
    // The blank in the program path must pass through untouched, and the expected path is
    // converted because historyFolder answers in native separators.
    QCOMPARE(historyFolder(program, item), QDir::toNativeSeparators(program + QLatin1Char('/') + relative));
}

void TestHistoryChoice::dialogIsSetUpAndAnswered_data()
{
    QTest::addColumn<QString>("answer"); // "error", "cancel" or the picked name
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("chosen");
    const QString picked = QStringLiteral("/h/data/curData11_3.txt");
    // A cancelled dialog hands back its preset "*.txt", which isChosenFile must reject, while an
    // empty name or a failed dialog gives an empty string.
    QTest::newRow("picked") << picked << picked << true;
    QTest::newRow("cancelled") << QStringLiteral("cancel") << QStringLiteral("*.txt") << false;
    QTest::newRow("no name") << QString() << QString() << false;
    QTest::newRow("dialog failed") << QStringLiteral("error") << QString() << false;
}

void TestHistoryChoice::dialogIsSetUpAndAnswered()
{
    QFETCH(QString, answer);
    QFETCH(QString, result);
    QFETCH(bool, chosen);
    RecordingFileChooser chooser;
    if (answer == QLatin1String("error"))
        chooser.failWith(ErrorInfo{errnum::Unspecified, QStringLiteral("Dialogs"), QStringLiteral("No dialog")});
    else if (answer == QLatin1String("cancel"))
        chooser.cancelDialog();
    else
        chooser.choose(answer);

    // A dialog failure comes back only through this out-parameter; on the other rows it must hold
    // no error.
    ErrorInfo error;
    const QString got = loadLicFile(QStringLiteral("/h/data"), chooser, error);
    QCOMPARE(got, result);
    QCOMPARE(isChosenFile(got), chosen);
    // Whatever the answer, exactly one request goes out, with the same title, start folder and
    // preset name, and with the filter still in the "description|pattern" form that nameFilters
    // converts.
    QCOMPARE(chooser.requests.size(), 1);
    const OpenFileRequest &r = chooser.requests.first();
    QCOMPARE(r.title, QStringLiteral("Select License Data file"));
    QCOMPARE(r.initialFolder, QStringLiteral("/h/data"));
    QCOMPARE(r.fileName, QStringLiteral("*.txt"));
    QCOMPARE(r.filter, QStringLiteral("All Files (*.*)|*.*"));
    if (answer == QLatin1String("error")) {
        QCOMPARE(error.number, errnum::Unspecified);
        QCOMPARE(error.description, QStringLiteral("No dialog"));
    } else {
        QVERIFY(!error.isError());
    }
}

void TestHistoryChoice::nameFiltersMapping_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Each description|pattern pair becomes one Qt filter: "*.*" becomes "*", the patterns replace
    // the parenthesised part with semicolons turned to blanks, a bare description gets them
    // appended, and a trailing description without a pattern is dropped.
    QTest::newRow("all files") << QStringLiteral("All Files (*.*)|*.*") << QStringList{QStringLiteral("All Files (*)")};
    QTest::newRow("two entries") << QStringLiteral("Samples (*.txt)|*.txt|All Files (*.*)|*.*")
                                 << QStringList{QStringLiteral("Samples (*.txt)"), QStringLiteral("All Files (*)")};
    QTest::newRow("description without patterns")
        << QStringLiteral("Samples|*.txt") << QStringList{QStringLiteral("Samples (*.txt)")};
    QTest::newRow("pattern list") << QStringLiteral("Data (*.txt;*.dat)|*.txt;*.dat")
                                  << QStringList{QStringLiteral("Data (*.txt *.dat)")};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("entry without pattern dropped") << QStringLiteral("Samples (*.txt)|*.txt|Broken")
                                                   << QStringList{QStringLiteral("Samples (*.txt)")};
}

void TestHistoryChoice::nameFiltersMapping()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(QtFileChooser::nameFilters(filter), expected);
}

void TestHistoryChoice::realDialogGivesPathOrPreset_data()
{
    QTest::addColumn<QString>("typed"); // the name typed before Open; empty: Cancel
    QTest::addColumn<bool>("chosen");
    QTest::newRow("existing file") << QStringLiteral("curData11_3.txt") << true;
    // Existence is loadChart's question (it answers with its own box), not the dialog's.
    QTest::newRow("name of a missing file") << QStringLiteral("curData11_9.txt") << true;
    QTest::newRow("cancelled") << QString() << false;
}

void TestHistoryChoice::realDialogGivesPathOrPreset()
{
    QFETCH(QString, typed);
    QFETCH(bool, chosen);
    TempProgramFolder folder;
    // The month folder must exist for the dialog to open in it; nothing is loaded, so the line's
    // content does not matter.
    QVERIFY(folder.writeFile(QStringLiteral("data/Month/curData11_3.txt"), "d;t;h;1;1;0;u\r\n"));
    const QString month = folder.file(QStringLiteral("data/Month"));
    OpenFileRequest request{QStringLiteral("Select License Data file"), month, QStringLiteral("*.txt"),
                            QStringLiteral("All Files (*.*)|*.*")};
    QString seenTitle, seenFolder, seenName;
    QStringList seenFilters;
    QTimer poll; // the dialog runs its own loop: act on it from there
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The poll fires from inside the dialog's own loop and waits for a later tick until the
        // dialog is the active modal widget.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seenTitle = dialog->windowTitle();
        seenFolder = dialog->directory().absolutePath();
        seenFilters = dialog->nameFilters();
        // The name field is found by object name, which only Qt's widget-based dialog has; without
        // it, the preset check fails instead of crashing.
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        seenName = nameEdit ? nameEdit->text() : QStringLiteral("<no name field>");
        if (!typed.isEmpty() && nameEdit) {
            nameEdit->setText(typed); // as the user types it
            QTimer::singleShot(200, dialog, [dialog] { // a refusal box must not hang the test
                if (QWidget *box = QApplication::activeModalWidget(); box && box != dialog)
                    box->close();
            });
            static_cast<QDialog *>(dialog)->accept(); // protected in QFileDialog
        }
        if (dialog->isVisible()) // refused the name, or a cancel was wanted
            dialog->reject();
    });
    poll.start(20);
    QtFileChooser chooser;
    const OpenFileAnswer answer = chooser.chooseOpenFile(request);
    QVERIFY(!answer.error.isError());
    QCOMPARE(seenTitle, request.title);
    // Compared through canonical because the dialog may report the folder by its resolved path.
    QCOMPARE(canonical(seenFolder), canonical(month));
    QCOMPARE(seenFilters, QtFileChooser::nameFilters(request.filter));
    QCOMPARE(seenName, QStringLiteral("*.txt")); // the preset name stands in the name field
    // An accepted name comes back joined to the folder the dialog showed, in native separators; a
    // cancel gives the preset "*.txt", not an empty string.
    if (chosen)
        QCOMPARE(answer.fileName, QDir::toNativeSeparators(QDir(seenFolder).filePath(typed)));
    else
        QCOMPARE(answer.fileName, QStringLiteral("*.txt"));
}

QTEST_MAIN(TestHistoryChoice)
#include "tst_historychoice.moc"
