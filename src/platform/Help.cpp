/*
 * Maps a topic name to help/<topic>.htm under the program folder and hands the page to the
 * DocumentOpener. A refused topic or a missing page is reported through the Prompter straight
 * away; a later opener failure is reported through the callback.
 */
#include "platform/Help.h"

#include "platform/DocumentOpener.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

Help::Help(QString programFolder, DocumentOpener& opener, Prompter& prompter)
    : folder_(std::move(programFolder)), opener_(opener), prompter_(prompter)
{}

const QStringList& Help::Topics()
{
    static const QStringList topics{QStringLiteral("Welcome"),
                                    QStringLiteral("Starting_a_New_Project"),
                                    QStringLiteral("Establish_Communication"),
                                    QStringLiteral("Edit_Parameters"),
                                    QStringLiteral("Trend_Recorder"),
                                    QStringLiteral("Monitor_Panel"),
                                    QStringLiteral("Status_and_Diagnostics_Panel")};
    return topics;
}

QString Help::pageOf(const QString& topic) const
{
    // With folder /opt/prog and topic Welcome, this gives /opt/prog/help/Welcome.htm.
    return QDir(folder_).absoluteFilePath(QStringLiteral("help/") + topic + QStringLiteral(".htm"));
}

bool Help::GetHelp(const QString& topic) const
{
    // A topic is a plain name: nothing that could climb out of the help folder.
    const bool plain = !topic.isEmpty() && !topic.contains(QLatin1Char('/')) &&
                       !topic.contains(QLatin1Char('\\')) && !topic.contains(QStringLiteral(".."));
    // A refused topic leaves page empty, so the box below names the topic with an empty path.
    const QString page = plain ? pageOf(topic) : QString();
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        prompter_.information(QStringLiteral("The help page for \"%1\" is missing: %2").arg(topic, page));
        return false;
    }
    // The desktop may fail to show the page only after the opener has started: the box comes then.
    Prompter& prompter = prompter_;
    return opener_.open(page, [&prompter, page](const QString& reason) {
        prompter.information(QStringLiteral("The help page %1 could not be opened.\n\n%2").arg(page, reason));
    });
}
