// The archive's migration after an upgrade: run by the collector once its sample is stored and
// its deadline's watchdog disarmed (a migration rewrites every row and may take a while), or
// alone by --migrate. Either way it is one transaction: killed, the archive keeps its old version.
#include "collector/Collector.h"

#include "archive/ArchiveSchema.h"
#include "collector/CollectorArchive.h"
#include "data/CollectorFailure.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace seatwatch {

namespace {

// The tests' seam for a migration that is killed half-way or outlasts the run's deadline,
// whatever the archive's size: SEATWATCH_MIGRATION_PAUSE="<version>:<seconds>" holds the
// migration that long once it has applied that version, inside its transaction, and says so on
// standard error. Unset (as always outside the tests) it does nothing.
MigrationStepHook pauseFromEnvironment()
{
    const QStringList parts = qEnvironmentVariable("SEATWATCH_MIGRATION_PAUSE").split(QLatin1Char(':'));
    bool versionOk = false, secondsOk = false;
    const int version = parts.value(0).toInt(&versionOk);
    const int seconds = parts.value(1).toInt(&secondsOk);
    if (parts.size() != 2 || !versionOk || !secondsOk || seconds <= 0)
        return {};
    return [version, seconds](int applied) {
        if (applied != version)
            return;
        std::fprintf(stderr, "migration paused after schema version %d for %d s\n", applied, seconds);
        std::fflush(stderr);
        QThread::sleep(unsigned(seconds));
    };
}

QString migratedText(const ArchiveLocation &location, int from, qint64 ms)
{
    return QStringLiteral("archive %1 migrated from schema version %2 to %3 in %4 s")
        .arg(location.describe())
        .arg(from)
        .arg(ArchiveSchemaVersion)
        .arg(ms / 1000.0, 0, 'f', 1);
}

} // namespace

bool Collector::migrateArchive(CollectorArchive &archive, const LicData &sample, const LicReport &report,
                               int deadlineSeconds, QString *error)
{
    enterStep(CollectorExit::ArchiveFailed, "migrating the archive");
    const int from = archive.versionBeforeMigration();
    QElapsedTimer timer;
    timer.start();
    archive.setDeadline(RunDeadline());
    if (!archive.migrate(error, pauseFromEnvironment()))
        return false;
    log(QStringLiteral("archive"), migratedText(archive.location(), from, timer.elapsed()));
    // The run's sample (and whatever the day files hold that the archive lacks), with a deadline
    // of its own as any archive step.
    const RunDeadline deadline(qint64(deadlineSeconds) * 1000);
    archive.setDeadline(deadline);
    return archiveSample(archive, sample, report, deadline, error);
}

CollectorExit Collector::migrateOnly(const CollectorSettings &settings)
{
    CollectorArchive archive(m_programFolder, settings.archiveLocation);
    if (archive.isOff())
        return fail(CollectorExit::ArchiveFailed, QStringLiteral("archive=off in getLicData.conf: there is no archive to migrate"));
    std::fprintf(stdout, "migrating the archive %s\n", qPrintable(settings.archiveLocation.describe()));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    QString error;
    int from = 0;
    if (!archive.openForMigration(from, &error) || !archive.migrate(&error, pauseFromEnvironment()))
        return fail(CollectorExit::ArchiveFailed, error);
    const QString text = from < ArchiveSchemaVersion
        ? migratedText(settings.archiveLocation, from, timer.elapsed())
        : QStringLiteral("archive %1 is at schema version %2 already").arg(settings.archiveLocation.describe()).arg(from);
    log(QStringLiteral("archive"), text);
    std::fprintf(stdout, "%s\n", qPrintable(text));
    return CollectorExit::Ok;
}

} // namespace seatwatch
