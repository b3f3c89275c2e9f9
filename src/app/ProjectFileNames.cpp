#include "app/ProjectFileNames.h"

#include "datamodel/FileNames.h"

#include <QFileInfo>

namespace ProjectFileNames {

namespace {

// The name without the text from the last dot of its file part on (the folder is never touched).
QString withoutExtension(const QString& name)
{
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.left(dot) : name;
}

} // namespace

QString SaveAsProposal(const QString& projectFileName, const QString& projectName)
{
    if (!projectFileName.isEmpty())
        return withoutExtension(projectFileName);
    if (!projectName.isEmpty())
        return MakeValidFileName(projectName);
    return QStringLiteral("PLOX Project");
}

QString WithProjectExtension(const QString& chosen)
{
    return withoutExtension(chosen) + QLatin1Char('.') + QLatin1String(Extension);
}

} // namespace ProjectFileNames
