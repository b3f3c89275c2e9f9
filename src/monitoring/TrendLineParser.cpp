/*
 * Reads a trend file one line at a time and turns each line into a TrendLineCode, filling
 * File_Signals, identity, Record_Values and the record time as it goes. A bracketed header line
 * switches section_, and each later line goes to the reader for that section. inField_ and
 * fieldText_ survive between calls, so a field's value can continue on the next line. signalsSeen_
 * must be set by a signal or decimals line before a data header is accepted.
 */
#include "monitoring/TrendLineParser.h"

#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendMessages.h"
#include "monitoring/TrendText.h"

using namespace TrendFileFormat;

namespace {

// Parse_Trend_Line compares the trimmed line against each header text for equality to find the
// section it opens.
struct HeaderSection
{
    QLatin1StringView header;
    TrendSection section;
};

constexpr HeaderSection HeaderSections[HeaderCount] = {
    {FileInfo, TrendSection::FileInfo},       {Info, TrendSection::Info},
    {ProjectName, TrendSection::ProjectName}, {UserName, TrendSection::UserName},
    {DriveSeries, TrendSection::DriveSeries}, {SoftwareVersion, TrendSection::SoftwareVersion},
    {DriveModel, TrendSection::DriveModel},   {ControlMethod, TrendSection::ControlMethod},
    {Signals, TrendSection::Signals},         {MinScaling, TrendSection::MinScaling},
    {MaxScaling, TrendSection::MaxScaling},   {Units, TrendSection::Units},
    {ProjectInfo, TrendSection::ProjectInfo}, {Data, TrendSection::Data},
};

// True for '1' to '6' only, so the digit minus '1' is always a valid index into the six
// File_Signals.
bool channelDigit(QChar c)
{
    return c >= QLatin1Char('1') && c <= QLatin1Char('6');
}

} // namespace

void TrendLineParser::Clear_Section_Flags()
{
    section_ = TrendSection::None;
    // A header line therefore drops any field still waiting for its ';'.
    inField_ = false;
    fieldText_.clear();
}

TrendLineCode TrendLineParser::Parse_Trend_Line(QStringView line)
{
    // detail is only set for a bad record time, so it is cleared first to hold nothing from an
    // earlier line.
    detail.clear();
    const QStringView t = Trim_Trailing_Spaces(Trim_Leading_Spaces(line));

    // A line starting with '[' that matches no header falls through and is read as content of the
    // current section.
    if (!t.isEmpty() && t.front() == QLatin1Char('[')) {
        for (const HeaderSection& h : HeaderSections) {
            if (t != h.header)
                continue;
            // The data header is refused before any signal or decimals line, and the current
            // section stays as it was.
            if (h.section == TrendSection::Data && !signalsSeen_)
                return TrendLineCode::DataBeforeSignals;
            Clear_Section_Flags();
            section_ = h.section;
            if (h.section == TrendSection::Info)
                infoLines_ = 0;
            return h.section == TrendSection::ProjectInfo ? TrendLineCode::ProjectInfoHeader
                                                          : TrendLineCode::Nothing;
        }
    }

    // Takes the untrimmed line, so an empty line keeps the text taken earlier and the last
    // non-empty line of the section wins.
    auto identityLine = [&](QString& target) {
        if (!line.isEmpty())
            target = UnescapeTrendValueLine(line).toString();
        return TrendLineCode::IdentityLine;
    };

    switch (section_) {
    case TrendSection::Signals:
        return parseSignalLine(t);
    case TrendSection::MinScaling:
        return parseFieldLine(t, MinimumKey, 7, TrendLineCode::BadMinimum);
    case TrendSection::MaxScaling:
        return parseFieldLine(t, MaximumKey, 7, TrendLineCode::BadMaximum);
    case TrendSection::Units:
        return parseFieldLine(t, UnitKey, 3, TrendLineCode::BadUnits);
    case TrendSection::Data:
        return parseRecord(t);
    case TrendSection::ProjectInfo:
        return line.isEmpty() ? TrendLineCode::Nothing : TrendLineCode::ProjectInfoLine;
    case TrendSection::ProjectName:
        return identityLine(identity.File_Project_Name);
    case TrendSection::UserName:
        return identityLine(identity.File_User_Name);
    case TrendSection::DriveSeries:
        return identityLine(identity.File_Drive_Series);
    case TrendSection::SoftwareVersion:
        return identityLine(identity.File_Software_Version);
    case TrendSection::DriveModel:
        return identityLine(identity.File_Drive_Model);
    case TrendSection::ControlMethod:
        return identityLine(identity.File_Control_Method);
    case TrendSection::Info:
        // infoLines_ counts from the header, so lines past MaxInfoSectionLines give NoData.
        return ++infoLines_ <= MaxInfoSectionLines ? TrendLineCode::InfoLine : TrendLineCode::NoData;
    case TrendSection::None:
    case TrendSection::FileInfo:
        break;
    }
    return TrendLineCode::NoData;
}

TrendLineCode TrendLineParser::parseSignalLine(QStringView t)
{
    // Shorter than key, digit, '=' and one more character: nothing to take.
    if (t.size() < 4)
        return TrendLineCode::NoData;
    if (!channelDigit(t.at(1)) || t.at(2) != QLatin1Char('='))
        return TrendLineCode::Nothing;
    TrendSignal& s = File_Signals[t.at(1).unicode() - u'1'];
    if (t.at(0) == QLatin1Char(SignalKey)) {
        const QStringView rest = t.mid(3);
        // The off text unrecords the channel; any other text becomes its name, cut to
        // MaxSignalName characters.
        if (rest == SignalOff) {
            s.name.clear();
            s.recorded = false;
        } else {
            s.name = rest.left(MaxSignalName).toString();
            s.recorded = true;
        }
        signalsSeen_ = true;
        return TrendLineCode::SignalLine;
    }
    // Only the single character after '=' is read, as decimals 0 to 9; a non-digit there gives
    // Nothing.
    if (t.at(0) == QLatin1Char(DecimalsKey) && t.at(3) >= QLatin1Char('0') && t.at(3) <= QLatin1Char('9')) {
        s.decimals = t.at(3).unicode() - u'0';
        signalsSeen_ = true;
        return TrendLineCode::SignalLine;
    }
    return TrendLineCode::Nothing;
}

TrendLineCode TrendLineParser::parseFieldLine(QStringView t, char key, int minFollowing, TrendLineCode error)
{
    if (t.isEmpty())
        return TrendLineCode::NoData;
    // The key opens a field, and every following character up to ';' goes into fieldText_, channel
    // digit and '=' included; e.g. the key followed by "2=12.5;" gives fieldText_ "2=12.5",
    // channel index 1 and value "12.5".
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!inField_) {
            if (c != QLatin1Char(key))
                continue; // text between fields is not read
            // The key, its digit and '=' must stand on one line, with at least minFollowing
            // characters after the key; with the 7 or 3 passed here this also keeps the reads at i
            // + 1 and i + 2 inside the line.
            if (t.size() - i - 1 < minFollowing || !channelDigit(t.at(i + 1)) ||
                t.at(i + 2) != QLatin1Char('='))
                return error;
            inField_ = true;
            fieldText_.clear();
            continue;
        }
        // A line end inside a field adds nothing; the open field goes on with the next call.
        if (c != QLatin1Char(';')) {
            fieldText_ += c;
            continue;
        }
        inField_ = false;
        // The field's text begins with the channel digit and "=".
        TrendSignal& s = File_Signals[fieldText_.at(0).unicode() - u'1'];
        const QStringView value = QStringView(fieldText_).mid(2);
        if (key == UnitKey) {
            s.unit = value.left(MaxUnit).toString();
            continue;
        }
        double number = 0.0;
        // A bad number ends the line at once; fields earlier on the line are already stored.
        if (!ParseTrendNumber(value, number))
            return error;
        (key == MinimumKey ? s.minimum : s.maximum) = number;
    }
    return TrendLineCode::Nothing;
}

TrendLineCode TrendLineParser::parseRecord(QStringView t)
{
    if (t.isEmpty())
        return TrendLineCode::NoData;
    if (t.size() < MinimumRecordLength)
        return TrendLineCode::Nothing;
    // Each channel's block starts ChannelStride characters after the previous one and must read
    // the key, its own digit n, and ';' eleven characters in.
    for (int n = 1; n <= ChannelCount; ++n) {
        const int at = (n - 1) * ChannelStride;
        if (t.at(at) != QLatin1Char(SignalKey) || t.at(at + 1) != QChar(u'0' + n) ||
            t.at(at + 11) != QLatin1Char(';'))
            return TrendLineCode::BadRecord;
    }
    int time = -2; // -2: the record brings no time of its own
    // Only a line of exactly RecordLength or ShortRecordLength ending in ';' carries a time, with
    // or without milliseconds; any other length keeps -2.
    if (t.size() == RecordLength && t.at(RecordLength - 1) == QLatin1Char(';')) {
        time = ParseTrendTimeOfDay(t.mid(TimeColumn, 12));
        if (time >= 0)
            Record_Has_Milliseconds = true;
    } else if (t.size() == ShortRecordLength && t.at(ShortRecordLength - 1) == QLatin1Char(';')) {
        time = ParseTrendTimeOfDay(t.mid(TimeColumn, 8));
    }
    // -1 from ParseTrendTimeOfDay refuses the record with detail set.
    if (time == -1) {
        detail = TrendMessages::BadTime;
        return TrendLineCode::BadRecord;
    }
    // Values go into a local array first, so a refused field leaves Record_Values and
    // Record_Time_Ms of the previous record.
    std::array<double, 6> values{};
    for (int n = 1; n <= ChannelCount; ++n) {
        const QStringView field = t.mid(ValueColumn(n), ValueWidth);
        if (!ParseTrendNumber(field, values[n - 1]))
            return TrendLineCode::BadRecord;
    }
    Record_Values = values;
    if (time >= 0)
        Record_Time_Ms = time;
    return TrendLineCode::Record;
}
