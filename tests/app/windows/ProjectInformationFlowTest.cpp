// A new project's information as a user writes it: formats, a misspelling corrected from the
// spelling menu, OK; the project saved and opened again; the dialog opened on it and left with OK
// without an edit.
#include "app/windows/ModalDialog.h"
#include "app/windows/ProjectInformationDialog.h"
#include "datamodel/DriveDataFixture.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "platform/RtfReader.h"
#include "platform/SpellChecker.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Builds on the drive data fixture, whose Drive_Net and project the dialog reads from and writes
// into.
class ProjectInformationFlow : public DriveDataTest
{
protected:
    TempFolder files;
    SpellChecker checker{QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/spelling/tiny.aff"),
                         QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/spelling/tiny.dic"),
                         files.file(QStringLiteral("UserWords.txt"))};
    ProjectInformationDialog dialog{checker, prompter};

    int Show(const std::function<void(ProjectInformationDialog&)>& act)
    {
        // Every act is followed by OK, so each Show ends through the accept path unless the act
        // closes the dialog itself.
        WhenModal<ProjectInformationDialog> when([&](ProjectInformationDialog* d) {
            act(*d);
            d->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        // The modified callback goes to the project, so Drive_Net.Project_Modified reports whether
        // the dialog found a change.
        return dialog.Show_Project_Info(Drive_Net.Project_Name, Drive_Net.User_Name, Drive_Net.Project_Info,
                                        [this] { project.setProjectModified(true); });
    }
};

TEST_F(ProjectInformationFlow, WrittenCorrectedSavedReopenedUnchanged)
{
    ASSERT_TRUE(OpenFixture());
    Select(1, QStringLiteral("AX"), 102);
    // The project is opened and its drive data prepared before the dialog, since WriteProjectFile
    // later saves it.
    ASSERT_TRUE(PrepareDriveData(d(), false, db(), prompter));

    Show([](ProjectInformationDialog& d) {
        QTest::keyClicks(d.ProjectName_Edit, QStringLiteral("Pump station 3"));
        QTest::keyClicks(d.info_rtf, QStringLiteral("Motor "));
        QTextCharFormat marked;
        marked.setFontWeight(QFont::Bold);
        marked.setForeground(QColor(0, 0, 200));
        d.info_rtf->mergeCurrentCharFormat(marked);
        QTest::keyClicks(d.info_rtf, QStringLiteral("checked"));
        QTextCharFormat plain;
        plain.setFontWeight(QFont::Normal);
        plain.setForeground(QColor(0, 0, 0));
        d.info_rtf->mergeCurrentCharFormat(plain);
        QTest::keyClicks(d.info_rtf, QStringLiteral(", cabel done"));
        const int at = int(d.info_rtf->toPlainText().indexOf(QStringLiteral("cabel")));
        // Offset 2 lands inside "cabel". The first menu action is the top suggestion, which the
        // checks below require to be "cable".
        ASSERT_TRUE(d.PopupMenu1Popup(at + 2));
        d.PopupMenu1->actions().front()->trigger();
    });
    EXPECT_TRUE(Drive_Net.Project_Modified);
    const RtfReadResult written = ReadRtfText(Drive_Net.Project_Info);
    EXPECT_EQ(written.document.plainText(), QStringLiteral("Motor checked, cable done"));

    const QString path = files.file(QStringLiteral("pump.PLOXProj"));
    ASSERT_TRUE(WriteProjectFile(Drive_Net, db().Catalogue, path, prompter));
    const QString saved = Drive_Net.Project_Info;
    // Cleared so the reads below must restore the information from the file alone.
    ClearProjectData(Drive_Net);
    ASSERT_TRUE(ReadProjectFile(project, db(), path, 0, prompter, progress));
    ASSERT_TRUE(ReadProjectFile(project, db(), path, 1, prompter, progress));
    EXPECT_EQ(Drive_Net.Project_Info, saved);
    // Reset so the last check sees only what the unedited dialog does.
    project.setProjectModified(false);

    EXPECT_EQ(Show([](ProjectInformationDialog& d) {
                  EXPECT_EQ(d.ProjectName_Edit->text(), QStringLiteral("Pump station 3"));
                  EXPECT_EQ(d.info_rtf->toPlainText(), QStringLiteral("Motor checked, cable done"));
              }),
              QDialog::Accepted);
    // OK without an edit keeps the read-back RTF exactly and reports no change, yet the bold blue
    // run written earlier survives the round trip.
    EXPECT_EQ(Drive_Net.Project_Info, saved);
    EXPECT_FALSE(Drive_Net.Project_Modified);
    const RichTextDocument reopened = ReadRtfText(Drive_Net.Project_Info).document;
    ASSERT_EQ(reopened.paragraphs.size(), 1u);
    ASSERT_GE(reopened.paragraphs[0].runs.size(), 2u);
    EXPECT_TRUE(reopened.paragraphs[0].runs[1].bold);
    EXPECT_EQ(reopened.paragraphs[0].runs[1].colour, (RichColour{0, 0, 200}));
}

} // namespace
