#include "platform/FileDialogFolders.h"

#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

// The start folder: the open project's folder first, else the folder last chosen in this run,
// else the documents folder; a cancelled dialog changes nothing.
TEST(FileDialogFolders, StartInTheProjectsFolderElseTheLastUsedElseTheDocuments)
{
    TempFolder documents;
    TempFolder projects;
    TempFolder exports;
    QString projectFile;
    FileDialogFolders folders([&] { return projectFile; }, documents.path());

    EXPECT_EQ(folders.startFolder(), documents.path()) << "nothing chosen yet";
    folders.chosen(QString()); // cancelled
    EXPECT_EQ(folders.startFolder(), documents.path());
    folders.chosen(exports.file(QStringLiteral("report.pdf")));
    EXPECT_EQ(folders.startFolder(), exports.path());
    projectFile = projects.file(QStringLiteral("Pump.PLOXProj"));
    EXPECT_EQ(folders.startFolder(), projects.path()) << "the open project wins";
    folders.chosen(documents.file(QStringLiteral("other.PLOXTR")));
    EXPECT_EQ(folders.startFolder(), projects.path());
    projectFile.clear(); // closed
    EXPECT_EQ(folders.startFolder(), documents.path()) << "the last folder used in this run";

    // A folder that is gone is passed over.
    projectFile = QDir(projects.path()).filePath(QStringLiteral("gone/Pump.PLOXProj"));
    EXPECT_EQ(folders.startFolder(), documents.path());
}

TEST(FileDialogFolders, AProposedNameGoesIntoTheStartFolderAFullPathStays)
{
    TempFolder documents;
    FileDialogFolders folders([] { return QString(); }, documents.path());
    EXPECT_EQ(folders.proposal(QStringLiteral("Smoke Pump.PLOXProj")),
              documents.file(QStringLiteral("Smoke Pump.PLOXProj")));
    EXPECT_EQ(folders.proposal(QStringLiteral("/srv/projects/Pump")), QStringLiteral("/srv/projects/Pump"));
    EXPECT_EQ(folders.proposal(QString()), documents.path());
}
