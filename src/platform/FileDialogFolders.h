#pragma once

#include <QString>
#include <functional>

// Where the program's file dialogs open: in the open project's folder, else in the folder of the
// file last chosen in any of them during this run, else in the user's documents folder (the home
// folder when there is none). Made once
// by the program and handed to every window with a file dialog.
class FileDialogFolders
{
public:
    // projectFile: the open project's file; empty when no project is open or it was never saved.
    FileDialogFolders(std::function<QString()> projectFile, QString documentsFolder);

    QString startFolder() const;
    // A proposed file name placed in the start folder; a full path stays as it is.
    QString proposal(const QString& fileName) const;
    // A dialog's answer: the folder of a chosen file is the last one used; empty (cancelled) is not.
    void chosen(const QString& path);

private:
    std::function<QString()> projectFile_;
    QString documents_;
    QString lastUsed_;
};
