/*
 * Checks that ProjectReportHost gives the report the drive record the project currently points at.
 * It comes with that drive's series, looked up in the catalogue by Series_Index, and with the
 * project's name, user and information text. The factory-mode preference is read at the moment the
 * source is requested, not when the host is built. Without an active project no source is given,
 * and a request to edit a parameter comes out as the editParameterRequested signal.
 */
#include "app/ProjectReportHost.h"

#include "app/Preferences.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"

#include <gtest/gtest.h>

TEST(ProjectReportHost, TheReportShowsTheCurrentDriveOfTheOpenProject)
{
    Project project;
    // Series_Index counts from 1 here: index 1 finds the first series added and index 2 the
    // second, as the loop's rows expect.
    RecordList<Drive_Series_Rec> catalogue(100);
    catalogue.add()->SeriesName = QStringLiteral("TVC");
    catalogue.add()->SeriesName = QStringLiteral("TVH");
    project.Drive_Net.Project_Name = QStringLiteral("Pump");
    project.Drive_Net.User_Name = QStringLiteral("Ann");
    project.Drive_Net.Project_Info = QStringLiteral("{\\rtf1 Info\\par}");
    project.record(1).Series_Index = 1;
    project.record(2).Series_Index = 2;
    Preferences preferences;
    ProjectReportHost host(project, catalogue, preferences);

    EXPECT_FALSE(host.isProjectActive());
    EXPECT_FALSE(host.reportSource().has_value());

    project.Project_Active = true;
    struct Case
    {
        int currentDrive;
        QString series;
    };
    for (const Case& c : {Case{1, QStringLiteral("TVC")}, Case{2, QStringLiteral("TVH")}}) {
        project.Current_Drive = c.currentDrive;
        const auto source = host.reportSource();
        ASSERT_TRUE(source.has_value());
        // Comparing addresses shows that the source refers to the project's own record of the
        // current drive.
        EXPECT_EQ(&source->drive, &project.record(c.currentDrive));
        ASSERT_NE(source->series, nullptr);
        EXPECT_EQ(source->series->SeriesName, c.series);
        EXPECT_EQ(source->projectName, QStringLiteral("Pump"));
        EXPECT_EQ(source->userName, QStringLiteral("Ann"));
        EXPECT_EQ(source->projectInfo, QStringLiteral("{\\rtf1 Info\\par}"));
    }
    // The report prints at the level the factory-mode preference gives, as it stands when asked.
    EXPECT_FALSE(host.reportSource()->factoryModeAccess);
    preferences.Factory_Mode_Access = true;
    EXPECT_TRUE(host.reportSource()->factoryModeAccess);
    // A drive whose series is not in the catalogue: the report still comes, without a model.
    project.record(2).Series_Index = 7;
    EXPECT_EQ(host.reportSource()->series, nullptr);

    int edits = 0;
    QObject::connect(&host, &ProjectReportHost::editParameterRequested, [&edits] { ++edits; });
    host.editSelectedParameter();
    EXPECT_EQ(edits, 1);
}
