/*
 * Checks that FileDialogFilter turns bar-separated description and pattern pairs into Qt
 * name-filter text. It also checks that the result, given to a non-native QFileDialog, lists only
 * the program's own kind of file. The first test works on strings alone. The second writes one
 * file of each kind into a temporary folder and polls the dialog's list view until it fills.
 */
#include "platform/FileDialogFilter.h"

#include "app/ProjectFileNames.h"
#include "monitoring/TrendFileFormat.h"
#include "support/TempFolder.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

TEST(FileDialogFilter, PairsBecomeQtFilters)
{
    // Each pair becomes "description (patterns)", with ";" between patterns turned into spaces and
    // pairs joined by ";;". Bracketed text in the description is replaced by the real pattern. A
    // missing final bar is accepted, and an empty description leaves the bare pattern. An empty
    // pattern or empty input gives an empty filter.
    struct Case
    {
        const char* pairs;
        const char* qt;
    } cases[] = {
        {"Corvanel Trend Recorder Files (*.PLOXTR)|*.PLOXTR|", "Corvanel Trend Recorder Files (*.PLOXTR)"},
        {"Corvanel Project (*.PLOXProj)|*.PLOXProj|", "Corvanel Project (*.PLOXProj)"},
        {"Trend Files|*.PLOXTR", "Trend Files (*.PLOXTR)"}, // no closing bar
        {"Pictures|*.png;*.jpg|All files (*.*)|*.*|", "Pictures (*.png *.jpg);;All files (*.*)"},
        {"Old text (*.old)|*.new|", "Old text (*.new)"}, // the pattern counts, not the description
        {"|*.PLOXTR|", "*.PLOXTR"},
        {"Nothing to match||", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogFilter(QString::fromLatin1(c.pairs)), QString::fromLatin1(c.qt)) << c.pairs;
}

// What a user sees: the dialog lists the trend and project files, and nothing else, under each
// program filter.
TEST(FileDialogFilter, TheDialogListsTheProgramsFiles)
{
    TempFolder folder;
    // notes.txt matches neither filter, so it shows whether the filter really excludes other
    // files.
    for (const char* name : {"run.PLOXTR", "pump.PLOXProj", "notes.txt"})
        folder.write(QString::fromLatin1(name), "x");
    struct Case
    {
        QString filter;
        QString listed;
    } cases[] = {
        {FileDialogFilter(TrendFileFormat::FileFilter), QStringLiteral("run.PLOXTR")},
        {FileDialogFilter(QLatin1StringView(ProjectFileNames::Filter)), QStringLiteral("pump.PLOXProj")},
    };
    for (const Case& c : cases) {
        QFileDialog dialog;
        // The non-native dialog is needed so that its child list view, named "listView", exists to
        // be read.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(c.filter);
        dialog.setDirectory(folder.path());
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        QStringList listed;
        // The dialog's model reads the folder in the background, so the list is polled until rows
        // appear. Rows shown disabled are skipped, so a file that is visible but cannot be picked
        // does not count as listed.
        const auto list = [&] {
            listed.clear();
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                if (model->flags(index) & Qt::ItemIsEnabled)
                    listed << index.data().toString();
            }
            return !listed.isEmpty();
        };
        EXPECT_TRUE(QTest::qWaitFor(list, 5000)) << c.filter.toStdString();
        EXPECT_EQ(listed, QStringList{c.listed}) << c.filter.toStdString();
        // The dialog must keep the text as exactly one filter, not split or reject it.
        EXPECT_EQ(dialog.nameFilters(), QStringList{c.filter});
    }
}
