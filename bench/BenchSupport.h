#pragma once
// Shared pieces of the benchmarks: a day file of n plausible samples, and a main() that starts
// Qt (offscreen unless a platform is set) before Google Benchmark runs.
#include <QDate>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

inline bool writeDayFile(const QString &path, int lines, const QString &date = QStringLiteral("12-05-2026"))
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A minute apart: from 07:00 while the samples fit in the day, else from 00:00, and on over
    // the following days when there are more than a day's.
    const QDate first = QDate::fromString(date, QStringLiteral("MM-dd-yyyy"));
    const int start = lines <= 17 * 60 ? 7 * 60 : 0;
    for (int i = 0; i < lines; ++i) {
        const int m = start + i;
        f.write(QStringLiteral("%1;%2:%3;licsrv.example.com;25;%4;%5;anna bert carl dora emil frida gustav\r\n")
                    .arg(first.isValid() ? first.addDays(m / 1440).toString(QStringLiteral("MM-dd-yyyy")) : date)
                    .arg(m % 1440 / 60, 2, 10, QLatin1Char('0'))
                    .arg(m % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 26)
                    .arg(25 - i % 26)
                    .toUtf8());
    }
    return true;
}

template <typename App> int runBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
