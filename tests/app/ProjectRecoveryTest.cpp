// The recovery file a program that ends unasked keeps a modified project in.
#include "app/ProjectRecovery.h"

#include "datamodel/Project.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Reads the whole file as UTF-8, or gives an empty string if it cannot be opened, so a missing
// file fails the contains checks instead of crashing.
QString textOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// keep() returns the path it wrote, or an empty string. A file is written only for an active
// project whose project or drive 1 is marked modified, and when none is written the folder must
// stay empty.
TEST(ProjectRecovery, OnlyAnOpenModifiedProjectIsKept)
{
    struct Case
    {
        bool active;
        bool projectModified;
        bool driveModified;
        bool kept;
    };
    const Case cases[] = {{false, true, true, false},
                          {true, false, false, false},
                          {true, true, false, true},
                          {true, false, true, true}};
    for (const Case& c : cases) {
        // Each row gets a fresh folder, so file counts do not carry over between rows.
        TempFolder folder;
        Project project;
        project.Project_Active = c.active;
        project.Drive_Net.Project_Name = QStringLiteral("Kiln line 2");
        project.Drive_Net.Project_Modified = c.projectModified;
        project.record(1).Drive_Modified = c.driveModified;
        const QString file = ProjectRecovery(project, folder.path()).keep();
        EXPECT_EQ(!file.isEmpty(), c.kept) << c.active << c.projectModified << c.driveModified;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_TRUE(textOf(file).contains(QLatin1String("Kiln line 2")));
        }
    }
}

TEST(ProjectRecovery, OneRunKeepsOneFileAndNeverReplacesAnotherRunsFileOrItsOwn)
{
    TempFolder folder;
    Project project;
    project.Project_Active = true;
    project.Drive_Net.Project_Name = QStringLiteral("First");
    project.Drive_Net.Project_Modified = true;
    project.Drive_Net.Project_File_Name = folder.write(QStringLiteral("Pump.PLOXProj"), "the user's file");

    // Two objects on the same folder stand for two runs. The later run must choose a different
    // name even when both start in the same second.
    ProjectRecovery earlier(project, folder.path());
    const QString earlierFile = earlier.keep();
    ProjectRecovery recovery(project, folder.path()); // a later run, in the same second or not
    const QString first = recovery.keep();
    project.Drive_Net.Project_Name = QStringLiteral("Second");
    // A second keep by the same run rewrites its own file with the new content rather than making
    // another one.
    const QString second = recovery.keep();

    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, earlierFile);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(textOf(second).contains(QLatin1String("Second")));
    EXPECT_TRUE(textOf(earlierFile).contains(QLatin1String("First")));
    // The user's project file is never written by keep.
    EXPECT_EQ(textOf(project.Drive_Net.Project_File_Name), QStringLiteral("the user's file"));
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QLatin1String("Recovered ")));
    EXPECT_TRUE(first.endsWith(QLatin1String(".PLOXProj")));
}

TEST(ProjectRecovery, AFolderThatCannotBeMadeKeepsNothing)
{
    TempFolder folder;
    Project project;
    project.Project_Active = true;
    project.Drive_Net.Project_Modified = true;
    const QString blocked = folder.write(QStringLiteral("not a folder"), "x");
    // A path below a regular file cannot become a folder, and an empty folder path is refused;
    // keep returns an empty path for both.
    EXPECT_TRUE(ProjectRecovery(project, blocked + QStringLiteral("/sub")).keep().isEmpty());
    EXPECT_TRUE(ProjectRecovery(project, QString()).keep().isEmpty());
}
