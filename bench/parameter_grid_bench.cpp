// The parameter grid's models on a 2000-parameter record. (1) Full rebuild of the rows plus a group
// filter, against a plain loop computing the same three display records per parameter into a
// vector. (2) A search text set on the filter over the 2000 rows, against a plain loop of
// case-insensitive contains over the same search texts. (3) The refresh after an edit that flags
// ten rows, against (1).
#include "app/ParameterTableModel.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterInfo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Builds the record once, on first call, and hands out a reference to it, so every benchmark here
// shares it; the values BM_GridRefreshTenRows writes stay in it for the rest of the run.
Drive_Prm_Array& Drive()
{
    static Drive_Prm_Array drive = [] {
        Drive_Prm_Array d;
        // The first group is the single top-level root; the loop below adds 99 sub-groups,
        // numbered 2 to 100, each naming the root as its parent.
        Parameter_Group_Item* root = d.Groups.add();
        root->Name = QStringLiteral("Parameter Groups");
        root->Top_Level = true;
        for (int g = 2; g <= 100; ++g) {
            Parameter_Group_Item* sub = d.Groups.add();
            sub->Name = QStringLiteral("U%1 Sub-group").arg(g);
            sub->Parent_Name = root->Name;
            sub->Sub_Group = true;
        }
        for (int i = 0; i < Drive_Prm_Array::MaxParameters; ++i) {
            PRM_Rec* p = d.Parameters.add();
            // The number in the Constant and TreeSubGroupIndex both come from 2 + i % 99, so the
            // parameters are spread evenly over the sub-groups; for i = 105 that is 2 + 6 = 8,
            // giving "U8-05" in sub-group 8.
            p->Constant = QStringLiteral("U%1-%2").arg(2 + i % 99).arg(i % 10, 2, 10, QLatin1Char('0'));
            p->ParamName = QStringLiteral("Acceleration Time %1").arg(i);
            p->In_Groups = true;
            p->TreeSubGroupIndex = 2 + i % 99;
            p->DISP.Initialise(1);
            p->ControlDisp = QStringLiteral("1111");
            p->MAX.Initialise(100000);
            // VAL and Compare_Value get the same number and DEF a different one (except at i = 0),
            // so value, compare and default texts differ per row.
            p->VAL.Initialise(i * 7);
            p->DEF.Initialise(i * 5);
            p->Compare_Value = i * 7;
            p->UnitDigit.Initialise(1);
            p->UnitCoef.Initialise(0.1);
            p->UnitName.Initialise(QStringLiteral("s"));
        }
        return d;
    }();
    return drive;
}

// A new model and filter each iteration, so the time covers the full rebuild (update with true)
// and the group filter; rowCount keeps the filtered result in use.
void BM_GridRebuildAndFilter(benchmark::State& state)
{
    Drive_Prm_Array& d = Drive();
    for (auto _ : state) {
        ParameterTableModel model;
        ParameterFilter filter;
        filter.setSourceModel(&model);
        model.update(d, true);
        filter.setCriteria(GroupFilter(d, 1, 0, false));
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_GridRebuildAndFilter)->Unit(benchmark::kMillisecond);

// Reserving Parameter_Count entries up front keeps reallocation out of the baseline timing.
void BM_PlainThreeInfoTexts(benchmark::State& state)
{
    const Drive_Prm_Array& d = Drive();
    for (auto _ : state) {
        std::vector<std::array<parameter_info, 3>> texts;
        texts.reserve(static_cast<size_t>(d.Parameter_Count()));
        for (const PRM_Rec& p : d.Parameters)
            texts.push_back({GetParameterInfo(d, p, InfoValue, 0, 1),
                             GetParameterInfo(d, p, InfoCompareValue, 0, 1),
                             GetParameterInfo(d, p, InfoDefault, 0, 1)});
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_PlainThreeInfoTexts)->Unit(benchmark::kMillisecond);

// The model is filled once, outside the timed loop, so only setting the search criteria is timed.
void BM_GridSearch(benchmark::State& state)
{
    Drive_Prm_Array& d = Drive();
    ParameterTableModel model;
    ParameterFilter filter;
    filter.setSourceModel(&model);
    model.update(d, true);
    bool flip = false;
    for (auto _ : state) {
        // Alternating between two texts that also differ in case means every iteration sets new
        // criteria and exercises case-insensitive matching.
        flip = !flip;
        filter.setCriteria(OverviewFilter(flip ? QStringLiteral("time 1") : QStringLiteral("TIME 2")));
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_GridSearch)->Unit(benchmark::kMillisecond);

void BM_PlainContains(benchmark::State& state)
{
    Drive_Prm_Array& d = Drive();
    std::vector<QString> texts;
    // Rows are numbered from 1 here, and their search texts are built once, outside the timing, so
    // the loop times only the contains calls.
    for (int i = 1; i <= d.Parameter_Count(); ++i)
        texts.push_back(ParameterCellText(BuildParameterRow(d, i), PRMSEARCH));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QString search = flip ? QStringLiteral("time 1") : QStringLiteral("TIME 2");
        int hits = 0;
        for (const QString& t : texts)
            hits += t.contains(search, Qt::CaseInsensitive) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainContains)->Unit(benchmark::kMillisecond);

// The model and filter are built once; each iteration then edits ten values, refreshes with
// update(d, false) and reapplies the same group filter.
void BM_GridRefreshTenRows(benchmark::State& state)
{
    Drive_Prm_Array& d = Drive();
    ParameterTableModel model;
    ParameterFilter filter;
    filter.setSourceModel(&model);
    model.update(d, true);
    filter.setCriteria(GroupFilter(d, 1, 0, false));
    int value = 0;
    for (auto _ : state) {
        // The counter rises every iteration, so each pass writes values that differ from the
        // previous pass.
        ++value;
        for (int i = 1; i <= 10; ++i)
            d.Parameters[i * 150].VAL.Initialise(value + i);
        model.update(d, false);
        filter.setCriteria(GroupFilter(d, 1, 0, false));
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_GridRefreshTenRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists for the whole run, before any benchmark builds its models.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
