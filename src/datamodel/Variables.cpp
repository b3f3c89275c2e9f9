#include "datamodel/Variables.h"

#include "datamodel/NumberFormat.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <limits>

bool Project_Active = false;
QString ExeFolder;
QString TempFolder;
bool Startup_File_Exists = false;
QString Startup_File_Name;
bool Status_Panel_Running = false;
bool Monitor_Panel_Running = false;
bool Trend_Recorder_Running = false;
int Selected_Parameter = -1;
History_Record File_History;
OneBasedList<Report_Row> Report_Rows{2000};

namespace {

QString withoutTrailingSeparator(QString path)
{
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

} // namespace

void InitialiseVariables()
{
    Project_Active = false;
    ExeFolder = QCoreApplication::instance()
                    ? withoutTrailingSeparator(QCoreApplication::applicationDirPath())
                    : QString();
    TempFolder = GetTempFolder();
    InitNumberFormat();
    Status_Panel_Running = false;
    Monitor_Panel_Running = false;
    Trend_Recorder_Running = false;
}

int RoundHalfAway(double x)
{
    if (std::isnan(x))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (x <= lo)
        return std::numeric_limits<int>::min();
    if (x >= hi)
        return std::numeric_limits<int>::max();
    const double whole = std::trunc(x);
    const double r = whole + std::trunc(2.0 * (x - whole));
    return static_cast<int>(std::clamp(r, lo, hi));
}

bool CheckFileError(int ioResult, Prompter& prompter)
{
    if (ioResult == 0)
        return false;
    prompter.ask(Prompter::Kind::Warning, QStringLiteral("FILE ERROR!"), Prompter::Ok);
    return true;
}

bool CheckFileError(int ioResult)
{
    return CheckFileError(ioResult, AppPrompter());
}

void LogEvent(const QString&) {}

QString MakeValidFileName(const QString& text)
{
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString result = text;
    for (QChar& c : result)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    return result;
}

QString GetTempFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Corvanel");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/temp"));
    const QFileInfo info(folder);
    if (info.isSymLink())
        return {}; // never follow a planted link to somebody else's folder
    if (!QDir().mkpath(folder))
        return {};
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                           QFile::WriteUser | QFile::ExeUser;
    if (!QFile::setPermissions(folder, ownerOnly))
        return {};
    return withoutTrailingSeparator(folder);
}
