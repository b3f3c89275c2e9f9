// Time to write a generated drive database of the benchmark size (and a small one for contrast).

#include "LargeDatabase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_WriteLargeDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BENCH.PLOXDATA"));
    LargeDatabaseSize size;
    size.parameters = int(state.range(0));
    size.monitors = int(state.range(1));
    size.faults = int(state.range(2));
    for (auto _ : state) {
        QString error;
        if (!writeLargeDatabase(path, size, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_WriteLargeDatabase)->Args({2000, 500, 500})->Args({300, 40, 40})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
