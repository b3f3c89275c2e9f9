/*
 * Keeps a Qt application object alive while Google Benchmark parses flags and runs benchmarks;
 * always returns 0.
 */
#include "QtBenchmarkMain.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int RunQtBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
