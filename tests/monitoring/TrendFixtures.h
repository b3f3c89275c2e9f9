#pragma once

#include "monitoring/TrendFileWriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Shared pieces of the trend file tests.
namespace TrendFixtures {

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A recording of channels 1, 2 and 4 of a pump project (3, 5 and 6 without signal).
inline TrendRecordingInfo SampleInfo()
{
    TrendRecordingInfo info;
    info.projectName = QStringLiteral("Pump station 3");
    info.userName = QStringLiteral("J. Meyer");
    info.seriesName = QStringLiteral("TVC");
    info.versionText = QStringLiteral("1.02");
    info.modelText = QStringLiteral("5.5 kW 400 V IP20");
    info.controlMethodText = QStringLiteral("V/f control");
    info.projectInfo = QStringLiteral("{\\rtf1\\ansi Commissioned\\par\r\n in May}");
    info.channels[0] = {true, QStringLiteral("U1-01 Frequency reference"), 2, QStringLiteral("Hz")};
    info.channels[1] = {true, QStringLiteral("U1-03 Output current"), -1, QStringLiteral("A")};
    info.channels[3] = {true, QStringLiteral("U1-06 DC bus voltage"), 0, QStringLiteral("V")};
    return info;
}

inline std::array<TrendChannelRange, 6> SampleRanges()
{
    return {{{0, 60}, {0, 12.5}, {}, {-150, 800}, {}, {}}};
}

// A clock that starts at the given moment and moves on by step milliseconds at every reading.
struct SteppingClock
{
    QDateTime next;
    int stepMs = 0;
    QDateTime operator()()
    {
        const QDateTime now = next;
        next = next.addMSecs(stepMs);
        return now;
    }
};

inline TrendDateClock Clock(const QDateTime& start, int stepMs = 0)
{
    return SteppingClock{start, stepMs};
}

// The file's bytes with the text of its date line replaced by "*", so that it no longer depends on
// the locale's date format.
inline QByteArray MaskDate(QByteArray bytes)
{
    const QByteArray prefix = "DATE     : ";
    const qsizetype at = bytes.indexOf(prefix);
    if (at < 0)
        return bytes;
    const qsizetype end = bytes.indexOf("\r\n", at);
    bytes.replace(at + prefix.size(), end - at - prefix.size(), "*");
    return bytes;
}

} // namespace TrendFixtures
