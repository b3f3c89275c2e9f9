/*
 * Checks that ParameterTableModel and the ParameterFilter stacked on it keep the Qt item-model
 * contract. A QAbstractItemModelTester watches each model in fatal mode, so any break during an
 * update, a criteria change or a clear aborts the test. Six parameters are built, one outside the
 * groups and one hidden, and the row counts check what each step leaves.
 */
#include "app/ParameterTableModel.h"
#include "datamodel/DriveRecord.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

// The grid's two models keep the item-model contract through rebuilds, refreshes, filter changes
// and a clear.
TEST(ParameterModels, KeepTheItemModelContract)
{
    Drive_Prm_Array drive;
    for (int i = 1; i <= 6; ++i) {
        PRM_Rec* p = drive.Parameters.add();
        p->Constant = QStringLiteral("A1-%1").arg(i);
        p->ParamName = QStringLiteral("Motor %1").arg(i);
        // Parameter 3 is outside the groups and parameter 5 has display 0.
        p->In_Groups = i != 3;
        p->ControlDisp = QStringLiteral("1");
        p->DISP.Initialise(i == 5 ? 0 : 1);
        p->UnitCoef.Initialise(1.0);
        p->MAX.Initialise(100);
        p->VAL.Initialise(i);
        // The sub-groups alternate: even parameters get 1, odd ones 2.
        p->TreeSubGroupIndex = 1 + i % 2;
    }
    ParameterTableModel model;
    ParameterFilter filter;
    filter.setSourceModel(&model);
    QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester filterTester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);

    model.update(drive, true);
    // Five rows: the parameter outside the groups has no row.
    EXPECT_EQ(filter.rowCount(), 5);
    filter.setCriteria(OverviewFilter(QString()));
    EXPECT_EQ(filter.rowCount(), 4); // the hidden parameter goes
    filter.setCriteria(OverviewFilter(QStringLiteral("motor 4")));
    EXPECT_EQ(filter.rowCount(), 1);
    // No value is 40 yet, so no row matches.
    filter.setCriteria(OverviewFilter(QStringLiteral(" 40")));
    EXPECT_EQ(filter.rowCount(), 0);
    drive.Parameters[4].VAL.Initialise(40); // a refreshed row is filtered again
    model.update(drive, false);
    EXPECT_EQ(filter.rowCount(), 1);
    drive.Parameters[3].In_Groups = true; // rows no longer match: rebuilt
    model.update(drive, false);
    // All six parameters now have a row.
    EXPECT_EQ(model.rowCount(), 6);
    model.clear();
    EXPECT_EQ(filter.rowCount(), 0);
}
