// Reading a full day file (501 samples) into the sample table, beside reading only its bytes.
#include "data/LicFileReader.h"

#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"

using namespace seatwatch;

namespace {

// The static temporary folder lives until the program exits, so the file outlives every benchmark.
// The 501-sample file is written only on the first call, while path is still empty.
QString dayFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("curData12_5.txt"));
        writeDayFile(path, 501);
    }
    return path;
}

void BM_ReadDayFile501(benchmark::State &state)
{
    const QString path = dayFile();
    // The same table is refilled by each read. The counter after the loop reports the size left by
    // the last read.
    LicTable table(73);
    for (auto _ : state) {
        const LicLoadResult r = readLicFile(path, table);
        benchmark::DoNotOptimize(r.ok);
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["samples"] = double(table.size());
}

// The floor for the reader: open the same file and take all its bytes, with no parsing.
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

// Neither benchmark asks for real time, so these figures are CPU time in microseconds.
BENCHMARK(BM_ReadDayFile501)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBytesOnly501)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
