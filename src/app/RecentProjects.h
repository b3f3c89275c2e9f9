#pragma once

#include "datamodel/FileHistory.h"

#include <QString>
#include <QStringList>
#include <functional>

class SettingsSection;

// The recently used project files: kept in the settings below "FILE_HISTORY" as "F1".."F20",
// newest first, shown in the application menu's pane. A file that no longer exists drops out
// whenever the list changes; each path stands once (compared exactly, letter case included).
class RecentProjects
{
public:
    using FileExists = std::function<bool(const QString&)>;

    explicit RecentProjects(FileExists exists = {});

    // Reads the list (missing files left out) and rebuilds the pane.
    void Load_Project_History(const SettingsSection& settings);
    // Writes all twenty entries, empty ones as empty texts.
    void Save_Project_History(SettingsSection& settings) const;

    // Puts an existing file first; the oldest falls off a full list.
    void Add_Recent_File_to_History(const QString& fileName);
    // Rebuilds the pane from the list and the list from the pane.
    void Update_Recent_Files_Panel();

    const History_Record& history() const { return history_; }
    // The pane's items, newest first.
    const QStringList& pane() const { return pane_; }
    // The file name (without folder) shown as the window's document name.
    const QString& documentName() const { return documentName_; }

private:
    void Add_Recent_File_to_Panel(const QString& fileName);

    FileExists exists_;
    History_Record history_;
    QStringList pane_;
    QString documentName_;
};
