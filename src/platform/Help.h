#pragma once

#include <QString>

class DocumentOpener;
class Prompter;

// The program's help: one HTML page per topic in the "help" folder beside the program, opened in
// the desktop's browser. A missing page is named in an information box.
class Help
{
public:
    Help(QString programFolder, DocumentOpener& opener, Prompter& prompter);

    // The topics the program asks for.
    static const QStringList& Topics();

    QString pageOf(const QString& topic) const;

    // Opens the topic's page; false when it is missing or the opener could not be started. A page
    // the desktop fails to show is named in a box once the opener has ended.
    bool GetHelp(const QString& topic) const;

private:
    QString folder_;
    DocumentOpener& opener_;
    Prompter& prompter_;
};
