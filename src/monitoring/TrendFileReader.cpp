/*
 * Reads a trend file in two passes. Scan_Trend_File walks the bytes line by line, hands each
 * decoded line to a TrendLineParser, and keeps the header facts and up to 50000 records with their
 * times of day. Load_Trend_Records then places a range of those stored records on the time axis,
 * counting from the file's date. ReadTrendFileBytes supplies those bytes and that date beforehand.
 * Each step reports trouble through a TrendReadFailure, which TrendReadMessage turns into text and
 * ShowTrendReadFailure into the message box its kind calls for.
 */
#include "monitoring/TrendFileReader.h"

#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendMessages.h"
#include "monitoring/TrendText.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <cstring>

using namespace TrendFileFormat;

namespace {

// The 32 characters Windows-1252 puts at 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One line's bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252. Reuses out's
// storage, so the common all-ASCII line costs no allocation.
void decodeLine(const char* data, qsizetype size, QString& out)
{
    // A pure ASCII line, the usual case, is widened byte by byte into out without running a
    // decoder.
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    if (ascii) {
        out.resize(size);
        QChar* p = out.data();
        for (qsizetype i = 0; i < size; ++i)
            p[i] = QLatin1Char(data[i]);
        return;
    }
    // Stateless, so a fresh decoder per line carries no partial sequence over; any invalid byte
    // sets hasError and sends the line to the fallback below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out = utf8.decode(QByteArrayView(data, size));
    if (!utf8.hasError())
        return;
    // Fallback: one character per byte, so the length equals size; bytes 0x80..0x9F go through the
    // table and all others keep their value as Latin-1.
    out.resize(size);
    QChar* p = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        p[i] = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
}

// Fills failure and returns false, so a caller records and returns a failure in one statement.
bool fail(TrendReadFailure& failure, TrendReadError kind, int line = 0, const QString& detail = {})
{
    failure = {kind, line, detail};
    return false;
}

QString withDetail(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
}

} // namespace

QString TrendReadMessage(const TrendReadFailure& f)
{
    const QString line = QString::number(f.line) + QLatin1Char('!');
    switch (f.kind) {
    case TrendReadError::None:
    case TrendReadError::Aborted:
        return {};
    case TrendReadError::FileError:
        return withDetail(TrendMessages::FileError, f.detail);
    case TrendReadError::LineTooLong:
        return withDetail(TrendMessages::BadRecordLine + line, TrendMessages::LineTooLong);
    case TrendReadError::BadRecord:
        return withDetail(TrendMessages::BadRecordLine + line, f.detail);
    case TrendReadError::BadUnits:
        return TrendMessages::BadUnitsLine + line;
    case TrendReadError::BadMinimum:
        return TrendMessages::BadMinimumLine + line;
    case TrendReadError::BadMaximum:
        return TrendMessages::BadMaximumLine + line;
    case TrendReadError::DataBeforeSignals:
        return TrendMessages::DataBeforeSignals;
    case TrendReadError::SignalsMissing:
        return TrendMessages::SignalsMissing;
    case TrendReadError::NoInformation:
        return TrendMessages::NoInformation;
    case TrendReadError::NoRecordedSignal:
        return TrendMessages::NoRecordedSignal;
    }
    return {};
}

void ShowTrendReadFailure(const TrendReadFailure& f, Prompter& prompter)
{
    const QString text = TrendReadMessage(f);
    // Record and scaling faults ask for confirmation, faults in the order of sections show as
    // errors, and the rest show as warnings.
    switch (f.kind) {
    case TrendReadError::None:
    case TrendReadError::Aborted:
        return;
    case TrendReadError::LineTooLong:
    case TrendReadError::BadRecord:
    case TrendReadError::BadUnits:
    case TrendReadError::BadMinimum:
    case TrendReadError::BadMaximum:
        // The answer does not matter: the file is refused either way.
        prompter.ask(Prompter::Kind::Confirmation, text, Prompter::Ok | Prompter::Cancel);
        return;
    case TrendReadError::DataBeforeSignals:
    case TrendReadError::SignalsMissing:
        prompter.error(text);
        return;
    case TrendReadError::FileError:
    case TrendReadError::NoInformation:
    case TrendReadError::NoRecordedSignal:
        prompter.warning(text);
        return;
    }
}

bool Scan_Trend_File(const QByteArray& bytes, TrendScan& scan, TrendReadFailure& failure, Progress* progress,
                     const bool* abort)
{
    // Both outputs start empty, so nothing from an earlier call survives into this scan or its
    // failure.
    scan = TrendScan{};
    failure = {};
    TrendLineParser parser;
    const char* data = bytes.constData();
    qsizetype end = bytes.size();
    // A file cut short by a power cut may end in zeros; the file ends where they start.
    while (end > 0 && data[end - 1] == '\0')
        --end;
    qsizetype pos = 0;
    // A three-byte mark at the very start is skipped, so the first header line compares as plain
    // text.
    if (end >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;

    // Capacity is estimated from the byte count at full record length and capped at 50000: an
    // 880000-byte file reserves 10001 slots, and each value column takes the same capacity.
    scan.clock.reserve(std::min<qsizetype>(MaxRecords, end / RecordLength + 1));
    for (auto& column : scan.values)
        column.reserve(scan.clock.capacity());

    QString text;
    int lineNumber = 0;
    int shownPercent = -1;
    int firstUntimed = 0; // line of the first record before any record with a time
    qint64 previousTime = -1;
    if (progress) {
        progress->setMaximum(100);
        progress->setPosition(0);
    }
    while (pos < end) {
        const char* nl = static_cast<const char*>(std::memchr(data + pos, '\n', end - pos));
        if (!nl)
            break; // a last line without its line end was cut short: it is left out
        qsizetype size = nl - (data + pos);
        ++lineNumber;
        // Dropping a trailing '\r' makes CRLF and LF line ends read the same.
        if (size > 0 && data[pos + size - 1] == '\r')
            --size;
        // Checked before decoding, so an oversized line is refused without being converted; the
        // line has already been counted, so the message names it.
        if (size > MaxLineBytes)
            return fail(failure, TrendReadError::LineTooLong, lineNumber);
        decodeLine(data + pos, size, text);
        pos = nl - data + 1;

        // On every 1024th line, the percent of bytes consumed is shown (only when it changed) and
        // events are pumped; the abort flag is checked after every line.
        if (progress && (lineNumber & 1023) == 0) {
            const int percent = int(pos * 100 / end);
            if (percent != shownPercent)
                progress->setPosition(shownPercent = percent);
            progress->pump();
        }
        if (abort && *abort)
            return fail(failure, TrendReadError::Aborted);

        switch (parser.Parse_Trend_Line(text)) {
        case TrendLineCode::Record: {
            ++scan.recordCount;
            const int time = parser.Record_Time_Ms;
            // Only the first record without a time is remembered; whether that is an error is
            // decided after the last line, once the parser knows whether records carry
            // milliseconds.
            if (time < 0 && firstUntimed == 0)
                firstUntimed = lineNumber;
            if (time >= 0) {
                // A time of day smaller than the previous timed one counts as a midnight crossed:
                // 86399000 ms (23:59:59.000) followed by 1000 ms raises dayCrossings to 1.
                if (previousTime >= 0 && time < previousTime)
                    ++scan.dayCrossings;
                previousTime = time;
            }
            // Records past 50000 are still counted and still move dayCrossings but are not stored;
            // an untimed record stores -1, and the record in the example above stores 86400000 +
            // 1000 = 86401000.
            if (scan.recordCount <= MaxRecords) {
                scan.clock.push_back(time < 0 ? -1 : qint64(scan.dayCrossings) * 86400000 + time);
                for (int n = 0; n < ChannelCount; ++n)
                    scan.values[n].push_back(parser.Record_Values[n]);
            }
            break;
        }
        case TrendLineCode::BadRecord:
            return fail(failure, TrendReadError::BadRecord, lineNumber, parser.detail);
        case TrendLineCode::BadUnits:
            return fail(failure, TrendReadError::BadUnits, lineNumber);
        case TrendLineCode::BadMinimum:
            return fail(failure, TrendReadError::BadMinimum, lineNumber);
        case TrendLineCode::BadMaximum:
            return fail(failure, TrendReadError::BadMaximum, lineNumber);
        case TrendLineCode::DataBeforeSignals:
            return fail(failure, TrendReadError::DataBeforeSignals, lineNumber);
        case TrendLineCode::ProjectInfoHeader:
            scan.projectInfo.clear(); // a later section replaces an earlier one
            break;
        case TrendLineCode::ProjectInfoLine:
            scan.projectInfo.append(UnescapeTrendValueLine(text).toString());
            break;
        default:
            break;
        }
    }
    if (progress) {
        progress->setPosition(100);
        progress->pump();
    }
    if (abort && *abort)
        return fail(failure, TrendReadError::Aborted);
    // Checked after the last line, so a file without any signal line fails here rather than at a
    // line of its own.
    if (!parser.signalInformationSeen())
        return fail(failure, TrendReadError::SignalsMissing);
    scan.hasMilliseconds = parser.Record_Has_Milliseconds;
    // Records that carry their own times need every one of them.
    if (scan.hasMilliseconds && firstUntimed > 0)
        return fail(failure, TrendReadError::BadRecord, firstUntimed, TrendMessages::BadTime);
    scan.identity = parser.identity;
    scan.File_Signals = parser.File_Signals;
    return true;
}

bool Load_Trend_Records(const TrendScan& scan, int first, int last, QDate fileDate, TrendRecords& records,
                        TrendReadFailure& failure)
{
    failure = {};
    bool anyRecorded = false;
    // One recorded channel is enough; otherwise the file is refused before any record is copied.
    for (const TrendSignal& s : scan.File_Signals)
        anyRecorded = anyRecorded || s.recorded;
    if (!anyRecorded)
        return fail(failure, TrendReadError::NoRecordedSignal);

    const int stored = int(scan.clock.size());
    // The range is clamped to the stored records; when nothing is left, the result is empty
    // records and success.
    first = std::max(first, 1);
    last = std::min(last, stored);
    TrendRecords out;
    if (first <= last) {
        const qsizetype n = last - first + 1;
        out.times.reserve(n);
        for (auto& column : out.values)
            column.reserve(n);
    }
    if (!fileDate.isValid())
        fileDate = QDate::currentDate();
    // Midnight UTC of the file date, moved back one day per midnight crossed, in microseconds.
    // With dayCrossings 1, a clock of 86401000 ms lands one second after midnight of the file date
    // itself.
    const TrendTime day0 =
        fileDate.addDays(-scan.dayCrossings).startOfDay(Qt::UTC).toMSecsSinceEpoch() * 1000;
    // Records without milliseconds use the first record's clock (0 when it has none) as a base and
    // are spaced evenly: record 3 with a first clock of 3600000 ms lands at day0 + 3600000000 + 2
    // x 86400 us.
    const qint64 firstClock = stored > 0 ? std::max<qint64>(scan.clock[0], 0) : 0;
    for (int k = first; k <= last; ++k) {
        const qint64 clock = scan.clock[k - 1];
        if (scan.hasMilliseconds)
            out.times.push_back(day0 + clock * 1000);
        else
            out.times.push_back(day0 + firstClock * 1000 + qint64(k - 1) * ShortRecordSpacingUs);
        for (int n = 0; n < ChannelCount; ++n)
            out.values[n].push_back(scan.values[n][k - 1]);
    }
    records = std::move(out);
    return true;
}

bool Load_Trend_Data(const TrendScan& scan, QDate fileDate, TrendRecords& records, TrendReadFailure& failure)
{
    // Records past 50000 were counted but not stored, so the load stops at 50000.
    const int count = std::min(scan.recordCount, MaxRecords);
    if (count < 1)
        return fail(failure, TrendReadError::NoInformation);
    return Load_Trend_Records(scan, 1, count, fileDate, records, failure);
}

bool ReadTrendFileBytes(const QString& fileName, QByteArray& bytes, QDate& fileDate,
                        TrendReadFailure& failure)
{
    failure = {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(failure, TrendReadError::FileError, 0, file.errorString());
    // readAll can stop short on a read error, so the device's error is checked afterwards.
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(failure, TrendReadError::FileError, 0, file.errorString());
    const QDateTime modified = QFileInfo(fileName).lastModified();
    fileDate = modified.isValid() ? modified.date() : QDate::currentDate();
    return true;
}
