/*
 * Checks update file names against the plain-segment rule and turns a valid name into a path
 * inside the program folder. isValid splits on "/" and tests each segment; resolve calls isValid,
 * then builds the path one segment at a time, refusing on any symbolic link.
 */
#include "app/UpdateFileName.h"

#include <QFileInfo>
#include <QStringList>

namespace UpdateFileName {

namespace {

bool isPlainCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' ||
           u == '_' || u == '-' || u == ' ';
}

bool isValidSegment(const QString& segment)
{
    if (segment.isEmpty() || segment.size() > MaxSegmentLength)
        return false;
    const QChar first = segment.front();
    const QChar last = segment.back();
    // ".." is refused here because it starts with a dot.
    if (first == QLatin1Char('.') || first == QLatin1Char('-') || first == QLatin1Char(' '))
        return false;
    if (last == QLatin1Char('.') || last == QLatin1Char(' '))
        return false;
    for (QChar c : segment)
        if (!isPlainCharacter(c))
            return false;
    return true;
}

} // namespace

bool isValid(const QString& name)
{
    if (name.isEmpty() || name.size() > MaxLength)
        return false;
    // A leading, trailing or doubled "/" yields an empty segment, which fails.
    const QStringList segments = name.split(QLatin1Char('/'));
    for (const QString& segment : segments)
        if (!isValidSegment(segment))
            return false;
    return true;
}

QString resolve(const QString& programFolder, const QString& name)
{
    if (!isValid(name) || programFolder.isEmpty())
        return {};
    QString path = programFolder;
    // "/opt/app//" becomes "/opt/app"; the size check keeps a bare "/" intact.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (QFileInfo(path).isSymLink())
        return {};
    const QStringList segments = name.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        path += QLatin1Char('/') + segment;
        // The last check covers the file itself, not only its folders.
        if (QFileInfo(path).isSymLink())
            return {};
    }
    return path;
}

} // namespace UpdateFileName
