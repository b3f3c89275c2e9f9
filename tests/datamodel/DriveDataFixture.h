#pragma once

#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/SettingsBackend.h"
#include "support/FixtureDatabases.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <memory>

// The main fixture database (plus extra SQL) opened as the active drive database, with the
// database window's progress recorded. Drive 1 is chosen by series name and version.
class DriveDataTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetDDBProgress(nullptr);
        folder_.reset();
    }

    // Builds and opens the database; false when it did not open.
    bool OpenFixture(const QString& extraSql = {})
    {
        folder_.reset(); // its destructor closes the database, so it must go before the next opens
        folder_ = std::make_unique<FixtureProgramFolder>(FixtureProgramFolder::Files::None);
        if (!folder_->addDatabase(QStringLiteral("PLOX_STD.PLOXDATA"), {QStringLiteral("standard.sql")},
                                  extraSql))
            return false;
        ScanDatabaseFiles();
        ScriptedPrompter quiet;
        quiet.allowUnqueuedOk = true;
        MemorySettingsBackend settingsStore;
        OpenDriveDatabase(quiet, settingsStore);
        SetDDBProgress(&progress);
        return Database_Current;
    }

    // Points a drive row at a series and software version of the catalogue.
    void Select(int row, const QString& series, int version, int model = 1, int controlMethod = 1,
                int initMode = 1)
    {
        Drive_Prm_Array& d = project.record(row);
        d.Series_Index = FindSeriesByName(series);
        d.Version_Index = FindVersion(d.Series_Index, version);
        d.Model_Index = model;
        d.Control_Method_Index = controlMethod;
        d.Init_Mode_Index = initMode;
    }

    // The rows of a query as one text per row ("a|b|c"), for compact expectations.
    static std::vector<QString> Rows(const QString& sql)
    {
        std::vector<QString> out;
        SqliteRows rows = MAINDB().query(sql);
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        while (rows.next()) {
            QStringList cells;
            for (const QString& c : rows.columns())
                cells << (rows.isNull(c) ? QStringLiteral("NULL") : rows.text(c));
            out.push_back(cells.join(QLatin1Char('|')));
        }
        return out;
    }

    // Drive row 1 and the index of a parameter in it by Constant (0 when it has none).
    Drive_Prm_Array& d() { return project.record(1); }
    int IndexOf(const QString& constant)
    {
        for (int i = 1; i <= d().Parameter_Count(); ++i)
            if (d().Parameters[i].Constant == constant)
                return i;
        return 0;
    }

    Project project;
    Drive_network& Drive_Net = project.Drive_Net;
    RecordingProgress progress;
    ScriptedPrompter prompter;

private:
    std::unique_ptr<FixtureProgramFolder> folder_;
};
