#pragma once

#include <QDialog>

class QTextBrowser;
class Prompter;

// "Revision History": the program's revision history, a rich-text file beside the program.
class RevisionHistoryDialog : public QDialog
{
    Q_OBJECT

public:
    RevisionHistoryDialog(QString file, Prompter& prompter, QWidget* parent = nullptr);

    QTextBrowser* REVEDIT;

    // Loads the file; a missing or unreadable one says "Revision History Unavailable!" and false.
    bool load();
    // Shows the history modally when it could be loaded.
    void showHistory();

private:
    QString file_;
    Prompter& prompter_;
};
