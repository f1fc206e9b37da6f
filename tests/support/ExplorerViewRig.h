#pragma once
// What the explorer's window tests share: a program folder whose getLicData.conf names an
// archive holding the test's samples (working hours 07:00-19:00 unless the test names its own
// settings), on the back end of the test's row (BackendRows: SQLite, or a database on the real
// PostgreSQL server the test starts), the window's controls by name, waits for its answers, and
// the shown view exported through the CSV button. Setup failures stop the test run: nothing can
// be checked without them.
#include "ArchiveBackends.h"
#include "RecordingFileChooser.h"

#include "archive/SampleArchive.h"
#include "data/ProgramFolder.h"
#include "explorer/ExplorerWorker.h"
#include "explorer/UsageExplorer.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace explorerrig {

template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// The back ends a test class runs every test function on, as Qt Test's global data: declare
//   void initTestCase_data() { BackendRows::addRows(); }
//   void initTestCase() { QVERIFY2(m_rows.start(), qPrintable(m_rows.serverError())); }
//   void init() { USE_BACKEND_ROW(m_rows); }
// and the folders explorerFolder makes use the row's back end. Without a PostgreSQL server the
// PostgreSQL rows are skipped, except in CI (CI=true), where initTestCase fails.
class BackendRows {
public:
    BackendRows() = default;
    BackendRows(const BackendRows &) = delete;
    BackendRows &operator=(const BackendRows &) = delete;
    ~BackendRows() { current() = {}; }

    static void addRows() { ArchiveBackends::addRows(); }
    bool start() { return m_backends.startCluster(); }
    QString serverError() const { return m_backends.serverError(); }
    // The row's back end for the folders made from now on; false when its server is down.
    bool use(const QString &backend)
    {
        current() = {&m_backends, backend};
        return backend != QLatin1String("postgresql") || m_backends.serverUp();
    }

    struct Row {
        ArchiveBackends *backends = nullptr;
        QString backend = QStringLiteral("sqlite");
    };
    // The row in use; SQLite in tests without rows.
    static Row &current()
    {
        static Row row;
        return row;
    }

private:
    ArchiveBackends m_backends;
};

#define USE_BACKEND_ROW(rows)                                                                      \
    do {                                                                                           \
        QFETCH_GLOBAL(QString, backend);                                                           \
        if (!(rows).use(backend))                                                                  \
            QSKIP(qPrintable((rows).serverError()));                                               \
    } while (false)

// A program folder with the samples in an archive of the row's back end: SQLite in the folder's
// data/archive.sqlite, or a new PostgreSQL database, which the settings' archive= line then names.
inline std::unique_ptr<QTemporaryDir> explorerFolder(const QString &name,
                                                     const QVector<seatwatch::ArchiveSample> &samples,
                                                     QByteArray settings
                                                     = "host=lic\narchive=sqlite\nwork_hours=07:00-19:00\n")
{
    using namespace seatwatch;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/seatwatch %1 XXXXXX").arg(name));
    QString error;
    ArchiveLocation location;
    SampleArchive archive;
    const BackendRows::Row &row = BackendRows::current();
    const bool postgres = row.backends && row.backend == QLatin1String("postgresql");
    const bool placed = postgres ? row.backends->fresh(row.backend, location, &error)
                                 : parseArchiveSetting(QStringLiteral("sqlite"), dir->path(), location, &error);
    if (!placed || !archive.open(location, &error) || !archive.storeBatch(samples, &error))
        qFatal("%s", qPrintable(error));
    if (postgres)
        settings.replace("archive=sqlite\n", "archive=" + row.backends->cluster().uri(location.database).toUtf8() + "\n");
    QFile conf(ProgramFolder(dir->path()).settingsFile());
    if (!conf.open(QIODevice::WriteOnly) || conf.write(settings) != settings.size() || !conf.flush())
        qFatal("cannot write getLicData.conf");
    return dir;
}

// The newest request answered.
inline void settle(seatwatch::UsageExplorer &w)
{
    QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 30000);
}

// Shown, and the first answer (its summary) in.
inline void showAnswered(seatwatch::UsageExplorer &w)
{
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy() && !child<QLabel>(w, "lblSummary")->text().isEmpty(), 30000);
}

// Shown, then on the last 7 days, the view named and (when named) the host, and answered.
inline void openOnView(seatwatch::UsageExplorer &w, const QString &view, const QString &host = {})
{
    showAnswered(w);
    child<QComboBox>(w, "cmRange")->setCurrentText(QStringLiteral("Last 7 days"));
    child<QComboBox>(w, "cmView")->setCurrentText(view);
    if (!host.isEmpty())
        child<QComboBox>(w, "cmHost")->setCurrentText(host);
    settle(w);
}

// Every worker thread, abandoned ones included, has ended.
inline void waitForWorkers()
{
    QTRY_COMPARE_WITH_TIMEOUT(seatwatch::ExplorerWorker::liveCount(), 0, 30000);
}

// Clicks the CSV button with the chooser naming file: the bytes written, or empty (and a
// warning saying why) when the button was disabled or the window reported no save.
inline QByteArray exportedCsv(seatwatch::UsageExplorer &w, RecordingFileChooser &chooser, const QString &file)
{
    chooser.chooseSave(file);
    auto *button = child<QPushButton>(w, "butExportCsv");
    if (!button->isEnabled()) {
        qWarning("the CSV export is disabled");
        return {};
    }
    button->click();
    QFile f(file);
    if (w.statusText() != QStringLiteral("Data saved as %1.").arg(file) || !f.open(QIODevice::ReadOnly)) {
        qWarning("no CSV saved: %s", qPrintable(w.statusText()));
        return {};
    }
    return f.readAll();
}

} // namespace explorerrig
