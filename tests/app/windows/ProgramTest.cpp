// The program as main() assembles it, built on the standard database with a settings store, a
// prompter and a serial link of the test's own.
#include "app/windows/Program.h"

#include "ProgramFixture.h"
#include "app/ParameterGrid.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ModalDialog.h"
#include "datamodel/Project.h"
#include "datamodel/SettingsSection.h"
#include "drivelink/windows/DriveSetupDialog.h"
#include "platform/windows/LinkLabel.h"
#include "platform/windows/Ribbon.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>
#include <QTableView>
#include <gtest/gtest.h>

TEST(Program, AssemblesOnTheStandardDatabaseWithTheTestsServices)
{
    ProgramFixture f;
    ASSERT_TRUE(f.assemble());
    MainWindow* window = f.program->mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(f.program->project(), nullptr);
    EXPECT_TRUE(f.program->database().Database_Current);
    f.program->show(QString());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(f.program->project()->Project_Active);
    EXPECT_TRUE(window->ribbon()->documentName().isEmpty());
    EXPECT_TRUE(f.prompter.boxes.empty());
}

// The setup window shows the picture that each series of the standard database names, none "No
// Image": the build draws every one of them beside the program.
TEST(Program, TheSetupWindowShowsThePictureOfEverySeries)
{
    ProgramFixture f;
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.openProject());
    const SeriesCatalogue& catalogue = f.program->database().Catalogue;
    QStringList named;
    for (int i = 1; i <= catalogue.Series_Count(); ++i)
        named << catalogue.Series_List[i].Drive_Image_Link;
    EXPECT_EQ(named, (QStringList{QStringLiteral("TVC.png"), QStringLiteral("TVH.png")}));

    QStringList shown;
    ModalCloser closer;
    closer.onModal = [&](QWidget* window) {
        auto* setup = qobject_cast<DriveSetupDialog*>(window);
        ASSERT_NE(setup, nullptr) << window->objectName().toStdString();
        for (int i = 0; i < setup->DriveSeries_Combo->count(); ++i) {
            setup->DriveSeries_Combo->setCurrentIndex(i);
            const bool picture = setup->DriveImage->isVisibleTo(setup) &&
                                 !setup->NoImage->isVisibleTo(setup) && !setup->DriveImage->pixmap().isNull();
            if (picture)
                shown << catalogue.Series_List[i + 1].Drive_Image_Link;
        }
    };
    f.window().action(Command::DriveSelection)->trigger();
    EXPECT_EQ(closer.seen, QStringList{QStringLiteral("Drive_Select_Serial_Setup")});
    EXPECT_EQ(shown, named);
}

// "Open" as the assembled program runs it: its dialog opens in the documents folder at first, in
// the open project's folder once one is open.
TEST(Program, TheFileDialogsStartInTheOpenProjectsFolder)
{
    ProgramFixture f;
    SettingsSection prefs(f.settings);
    prefs.Path = PreferencesKey;
    prefs.WriteBool(QStringLiteral("PRG"), QStringLiteral("L8"), false); // no information after loading
    ASSERT_TRUE(f.assemble());
    f.program->show(QString());
    TempFolder projects;
    const QString file = projects.file(QStringLiteral("Smoke Pump.PLOXProj"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/standard-smoke.PLOXProj"), file));
    QAction* open = f.program->mainWindow()->action(QStringLiteral("Open"));
    ASSERT_NE(open, nullptr);

    QString startedIn;
    auto choose = [&](const QString& chosen) {
        return std::make_unique<WhenModal<QFileDialog>>([&startedIn, chosen](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            if (chosen.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(chosen);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    };
    {
        auto dialog = choose(file);
        open->trigger();
        EXPECT_TRUE(dialog->fired());
    }
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(startedIn, documents.exists() ? documents.absolutePath() : QDir::homePath());
    ASSERT_TRUE(f.program->project()->Project_Active);
    {
        auto dialog = choose(QString());
        open->trigger();
        EXPECT_TRUE(dialog->fired());
    }
    EXPECT_EQ(startedIn, QDir(projects.path()).absolutePath());
}

// Every link of the assembled program turns red under the mouse.
TEST(Program, EveryLinkHoversRed)
{
    ProgramFixture f;
    ASSERT_TRUE(f.assemble());
    f.program->show(QString());
    int links = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* link = qobject_cast<LinkLabel*>(w);
        if (!link)
            continue;
        ++links;
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), link->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->fontColor(), QColor(Qt::red)) << link->objectName().toStdString();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
    }
    EXPECT_GT(links, 3);
}

// A document the desktop starts to open and then cannot (no program for it) is named once its
// opener has ended, whichever place asked for it: the help command with its own words, a link of
// the main window with the program's.
TEST(Program, ADocumentTheDesktopCouldNotOpenIsNamed)
{
    ProgramFixture f;
    const QString page = f.programFolder.write(QStringLiteral("help/Welcome.htm"), "<html></html>");
    f.prompter.allowUnqueuedOk = true;
    ASSERT_TRUE(f.start());
    const QString why = QStringLiteral("xdg-open ended with exit code 3.");
    struct Case
    {
        std::function<void()> click;
        QString box;
    };
    const Case cases[] = {
        {[&f] { f.window().action(Command::ProgramHelp)->trigger(); },
         QStringLiteral("The help page %1 could not be opened.\n\n%2").arg(page, why)},
        {[&f] { f.window().findChild<LinkLabel*>(QStringLiteral("WebLink"))->Click(); },
         QStringLiteral("https://www.example.com/corvanel could not be opened.\n\n%1").arg(why)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        f.prompter.boxes.clear();
        const size_t launched = f.opener.launched.size();
        c.click();
        EXPECT_EQ(f.opener.launched.size(), launched + 1);
        EXPECT_TRUE(f.prompter.boxes.empty()) << "the opener has not ended yet";
        f.opener.failStarted(why);
        ASSERT_EQ(f.prompter.boxes.size(), 1u);
        EXPECT_EQ(f.prompter.boxes[0].kind, Prompter::Kind::Information);
        EXPECT_EQ(f.prompter.boxes[0].text, c.box);
    }
}

// The grid of the main window at 1580 pixels: its columns fill the width and no Info text is cut,
// before and after a compare adds the drive's columns.
TEST(Program, TheGridsColumnsFitTheWidthWithoutCuttingTheInfoTexts)
{
    ProgramFixture f;
    SettingsSection prefs(f.settings);
    prefs.Path = PreferencesKey;
    prefs.WriteBool(QStringLiteral("PRG"), QStringLiteral("L8"), false);
    ASSERT_TRUE(f.assemble());
    MainWindow& window = *f.program->mainWindow();
    f.program->show(QString());
    window.showNormal();
    window.resize(1580, 900);
    window.openChoice = [] {
        return QStringLiteral(CORVANEL_SOURCE_DIR "/tests/fixtures/standard-smoke.PLOXProj");
    };
    window.action(QStringLiteral("Open"))->trigger();
    ASSERT_TRUE(f.program->project()->Project_Active);
    window.showParameterOverview();
    auto* grid = window.findChild<QTableView*>(QStringLiteral("PRMGRID"));
    ASSERT_NE(grid, nullptr);
    for (bool compared : {false, true}) {
        SCOPED_TRACE(compared);
        if (compared)
            window.show_drive_setting_overview(); // as a compare ends
        QApplication::processEvents();
        int shownWidth = 0;
        for (int c = 0; c < ParameterColumnCount; ++c)
            if (!grid->isColumnHidden(c))
                shownWidth += grid->columnWidth(c);
        EXPECT_EQ(shownWidth, grid->viewport()->width()) << "the columns fill the grid";
        const QAbstractItemModel* rows = grid->model();
        ASSERT_GT(rows->rowCount(), 10);
        const QFontMetrics metrics(grid->font());
        for (int c : {int(Description), int(Description2), int(WORKVALUE), int(DEFAULTSETTING)}) {
            if (grid->isColumnHidden(c))
                continue;
            for (int r = 0; r < rows->rowCount(); ++r) {
                const QString text = rows->index(r, c).data().toString();
                EXPECT_LT(metrics.horizontalAdvance(text), grid->columnWidth(c) - 4) << text.toStdString();
            }
        }
    }
}
