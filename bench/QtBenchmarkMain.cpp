#include "QtBenchmarkMain.h"

#include "datamodel/Variables.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int RunQtBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitialiseVariables();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
