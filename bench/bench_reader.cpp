// Reading a full day file (501 samples) into the sample table, beside reading only its bytes.
#include "data/LicFileReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace seatwatch;

namespace {

QString dayFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("curData12_5.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < 501; ++i)
            f.write(QStringLiteral("12-05-2026;%1:%2;licsrv.example.com;25;%3;%4;anna bert carl dora emil frida gustav\r\n")
                        .arg(7 + i / 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 26)
                        .arg(25 - i % 26)
                        .toUtf8());
    }
    return path;
}

void BM_ReadDayFile501(benchmark::State &state)
{
    const QString path = dayFile();
    LicTable table(73);
    for (auto _ : state) {
        const LicLoadResult r = readLicFile(path, table);
        benchmark::DoNotOptimize(r.ok);
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["samples"] = double(table.size());
}

void BM_ReadBytesOnly501(benchmark::State &state)
{
    const QString path = dayFile();
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
}

} // namespace

BENCHMARK(BM_ReadDayFile501)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBytesOnly501)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
