/*
 * Builds a trend file's text and appends it to disk. FormatTrendHeader and FormatTrendScaling turn
 * the recording's identity, channel choices and ranges into UTF-8 lines. TrendFileWriter writes
 * the header when Write_Trend_Header is called, the scaling sections together with the first
 * record, and then one record per call. The writer keeps the open file, the info needed for the
 * deferred scaling, the record count and the time of the last disk sync, so Write_Trend_Header has
 * to come before any record.
 */
#include "monitoring/TrendFileWriter.h"

#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendText.h"

#include <QLocale>
#include <QStringList>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace TrendFileFormat;

namespace {

void addLine(QString& text, QStringView line)
{
    text += line;
    text += LineEnd;
}

void addLine(QString& text, QLatin1StringView line)
{
    text += line;
    text += LineEnd;
}

// Header, blank line, then the value escaped so it cannot be taken for a header; the caller adds
// the blank line that follows.
void addSection(QString& text, QLatin1StringView header, const QString& value)
{
    addLine(text, header);
    addLine(text, u"");
    addLine(text, EscapeTrendValueLine(value));
}

// Line breaks become spaces, so a name or unit can never spread over two lines of the file.
QString singleLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// One field per channel, numbered from 1: key 'V' gives V1=..;V2=..; up to V6=..;, each field
// ended by ';'.
QString fieldLine(char key, const std::array<QString, 6>& texts)
{
    QString line;
    for (int n = 1; n <= ChannelCount; ++n) {
        line += QLatin1Char(key);
        line += QChar(u'0' + n);
        line += QLatin1Char('=');
        line += texts[n - 1];
        line += QLatin1Char(';');
    }
    return line;
}

} // namespace

QByteArray FormatTrendHeader(const TrendRecordingInfo& info, const QString& dateText)
{
    QString t;
    addLine(t, FileInfo);
    addLine(t, u"");
    addLine(t, ProgramLine);
    addLine(t, VersionLine);
    addLine(t, QString(DatePrefix) + singleLine(dateText));
    addLine(t, u"");
    // The project name is followed directly by the next header.
    addLine(t, ProjectName);
    addLine(t, u"");
    addLine(t, EscapeTrendValueLine(info.projectName));
    addSection(t, UserName, info.userName);
    addLine(t, u"");
    addSection(t, DriveSeries, info.seriesName);
    addLine(t, u"");
    addSection(t, SoftwareVersion, info.versionText);
    addLine(t, u"");
    addSection(t, DriveModel, info.modelText);
    addLine(t, u"");
    addSection(t, ControlMethod, info.controlMethodText);
    addLine(t, u"");
    addLine(t, ProjectInfo);
    addLine(t, u"");
    if (!info.projectInfo.isEmpty()) {
        QString infoText = info.projectInfo;
        // CRLF and lone CR both become LF before the split, so "a\r\nb\n" gives a, b and an empty
        // last piece, which is dropped below.
        infoText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        infoText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList lines = infoText.split(QLatin1Char('\n'));
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast(); // the text's own last line end
        for (const QString& line : lines)
            addLine(t, EscapeTrendValueLine(line, true));
    }
    addLine(t, u"");
    addLine(t, Signals);
    addLine(t, u"");
    for (int n = 1; n <= ChannelCount; ++n) {
        const TrendChannelChoice& c = info.channels[n - 1];
        const QString key = QChar(u'0' + n) + QLatin1Char('=');
        if (!c.hasSignal) {
            addLine(t, QLatin1Char('S') + key + SignalOff);
            continue;
        }
        addLine(t, QLatin1Char('S') + key + singleLine(c.name));
        // Written as an absolute value with a cap: -3 writes 3, and 12 writes 9.
        const int decimals = std::min(std::abs(c.decimals), MaxDecimals);
        addLine(t, QLatin1Char('D') + key + QString::number(decimals));
    }
    addLine(t, u"");
    // Encoded as UTF-8, which the reader tries first for any line that is not plain ASCII.
    return t.toUtf8();
}

QByteArray FormatTrendScaling(const TrendRecordingInfo& info, const std::array<TrendChannelRange, 6>& ranges)
{
    std::array<QString, 6> minimum;
    std::array<QString, 6> maximum;
    std::array<QString, 6> units;
    for (int n = 0; n < ChannelCount; ++n) {
        minimum[n] = FormatTrendScale(ranges[n].minimum);
        maximum[n] = FormatTrendScale(ranges[n].maximum);
        // A channel without a signal keeps an empty unit field.
        if (info.channels[n].hasSignal) {
            // A ";" would end the unit's field early.
            units[n] = singleLine(info.channels[n].unitName);
            units[n].replace(QLatin1Char(';'), QLatin1Char('_'));
        }
    }
    QString t;
    addLine(t, MinScaling);
    addLine(t, u"");
    addLine(t, fieldLine(MinimumKey, minimum));
    addLine(t, u"");
    addLine(t, MaxScaling);
    addLine(t, u"");
    addLine(t, fieldLine(MaximumKey, maximum));
    addLine(t, u"");
    addLine(t, Units);
    addLine(t, u"");
    addLine(t, fieldLine(UnitKey, units));
    addLine(t, u"");
    addLine(t, Data);
    return t.toUtf8();
}

TrendFileWriter::TrendFileWriter(TrendDateClock clock) : clock_(std::move(clock)) {}

TrendFileWriter::~TrendFileWriter() = default;

TrendWriteResult TrendFileWriter::Write_Trend_Header(const QString& fileName, const TrendRecordingInfo& info)
{
    // Closing first releases the previous recording before the new name is opened and truncated.
    if (file_)
        Close_Trend_Record_File();
    count_ = 0;
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return {TrendWriteStatus::FileError, file->errorString()};
    file_ = std::move(file);
    info_ = info;
    const QDateTime now = clock_();
    lastSync_ = now;
    const TrendWriteResult result =
        writeAll(FormatTrendHeader(info, QLocale().toString(now.date(), QLocale::ShortFormat)));
    // A failed header leaves no file open, so later records return FileError instead of writing
    // after a partial header.
    if (!result.ok())
        Close_Trend_Record_File();
    return result;
}

TrendWriteResult TrendFileWriter::Write_Trend_Record(const std::array<double, 6>& values,
                                                     const std::array<TrendChannelRange, 6>& ranges)
{
    return Write_Trend_Record(values, ranges, clock_());
}

TrendWriteResult TrendFileWriter::Write_Trend_Record(const std::array<double, 6>& values,
                                                     const std::array<TrendChannelRange, 6>& ranges,
                                                     const QDateTime& now)
{
    if (!file_)
        return {TrendWriteStatus::FileError, QStringLiteral("the recording file is not open")};
    // Checked before anything is written: at 50000 records the call returns Full and the file
    // keeps what it has.
    if (count_ >= MaxRecords)
        return {TrendWriteStatus::Full, {}};
    // The ranges passed with the first record are the only ones the scaling sections hold; ranges
    // passed later are not written.
    if (count_ == 0) {
        const TrendWriteResult scaling = writeAll(FormatTrendScaling(info_, ranges));
        if (!scaling.ok())
            return scaling;
    }
    QByteArray line = FormatTrendRecord(values, now.time());
    line += LineEnd.data();
    const TrendWriteResult result = writeAll(line);
    if (!result.ok())
        return result;
    ++count_;
    // The record is with the operating system already; once a second it goes to the disk too.
    if (!lastSync_.isValid() || std::abs(lastSync_.msecsTo(now)) >= 1000) {
        lastSync_ = now;
#ifdef Q_OS_WIN
        _commit(file_->handle());
#else
        ::fdatasync(file_->handle());
#endif
    }
    return result;
}

void TrendFileWriter::Close_Trend_Record_File()
{
    if (!file_)
        return;
    file_->close();
    file_.reset();
}

TrendWriteResult TrendFileWriter::writeAll(const QByteArray& bytes)
{
    qint64 done = 0;
    // QFile may write fewer bytes than asked, so the rest is written in a loop; a result of zero
    // or less stops with the file's error text, or a fixed text when that is empty.
    while (done < bytes.size()) {
        const qint64 n = file_->write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString reason = file_->errorString();
            return {TrendWriteStatus::FileError,
                    reason.isEmpty() ? QStringLiteral("the file could not be written") : reason};
        }
        done += n;
    }
    return {};
}
