/*
 * Splits project file lines into the pieces the reader needs: trimmed text, section headers, and
 * parameter lines with their name, value and tags. Parameter lines are converted to UTF-8 and
 * matched with two PCRE2 patterns, each compiled once in a function-local static on first use. One
 * pattern anchors "name=value;" at the start of the line. The other is applied repeatedly from the
 * end of the previous match to pick up each tag. A Pattern keeps its match data between calls, so
 * its group accessors always refer to its most recent successful match.
 */
#include "datamodel/ProjectLine.h"

// Must be defined before pcre2.h is included to select the 8-bit library, which matches the UTF-8
// QByteArray subjects.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <QByteArray>
#include <limits>
#include <pcre2.h>

namespace {

// A compiled PCRE2 pattern, compiled once at its first use.
class Pattern
{
public:
    // If compilation fails, code_ stays null; the error code and offset are discarded, and every
    // later match returns false.
    explicit Pattern(const char* pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error,
                              &offset, nullptr);
        // The match data is sized from the pattern's own capture count, so the match cannot run
        // out of ovector slots.
        match_ = code_ ? pcre2_match_data_create_from_pattern(code_, nullptr) : nullptr;
    }
    ~Pattern()
    {
        pcre2_match_data_free(match_);
        pcre2_code_free(code_);
    }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Matches subject from offset; fills the group offsets. False on no match or any error.
    bool match(const QByteArray& subject, size_t from)
    {
        if (!code_ || !match_)
            return false;
        // The length is passed explicitly, so the subject need not be zero-terminated. Any
        // negative return, including the plain no-match code, is treated as failure.
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.constData()),
                                   static_cast<PCRE2_SIZE>(subject.size()), from, 0, match_, nullptr);
        if (rc < 0)
            return false;
        // groups_ holds the return value: one more than the highest group that took part in the
        // match.
        ovector_ = pcre2_get_ovector_pointer(match_);
        groups_ = rc;
        return true;
    }
    // A group counts as present only if it lies below that count and its start offset is set.
    // start and end assume a successful match.
    bool hasGroup(int g) const { return g < groups_ && ovector_[2 * g] != PCRE2_UNSET; }
    size_t start(int g) const { return ovector_[2 * g]; }
    size_t end(int g) const { return ovector_[2 * g + 1]; }
    QByteArray group(const QByteArray& subject, int g) const
    {
        // Offsets are byte offsets into the UTF-8 subject, so the extracted group is UTF-8 as
        // well.
        return subject.mid(static_cast<qsizetype>(start(g)), static_cast<qsizetype>(end(g) - start(g)));
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* match_ = nullptr;
    PCRE2_SIZE* ovector_ = nullptr;
    int groups_ = 0;
};

// The two expressions, from their templates with the separator "=" and the terminator ";".
Pattern& linePattern()
{
    // Anchored at the start of the line. The name is one or more characters other than '=', and
    // the value is an optional minus sign and digits closed by ';'. For "ACC1=-5;", group 1 is
    // "ACC1" and group 2 is "-5".
    static Pattern p("^([^=]+)=(-?[0-9]+);");
    return p;
}

Pattern& tagPattern()
{
    // Not anchored, so each search from an offset takes the next tag found anywhere after that
    // offset.
    static Pattern p("([A-Z]{3}:)(-?[0-9]+);");
    return p;
}

// The text is parsed as a 64-bit number and refused rather than truncated when it falls outside
// int. For example, "3000000000" parses but exceeds 2147483647, so the function returns false.
bool toInt32(const QByteArray& digits, int* value)
{
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *value = static_cast<int>(v);
    return true;
}

bool isBlankOrControl(QChar c)
{
    // Code points up to 0x20 cover space, tab, CR, LF and the other C0 controls; wider Unicode
    // spaces such as U+00A0 are kept.
    return c.unicode() <= 0x20;
}

} // namespace

// Trims from both ends independently; a line made only of blanks and controls gives an empty
// string.
QString TrimProjectLine(const QString& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlankOrControl(line.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

ProjectSection ClassifyProjectLine(const QString& line)
{
    using namespace ProjectFileFormat;
    // Headers match only exactly, after trimming. A line that does not start with '[' is refused
    // before the table is scanned.
    static const std::pair<QLatin1StringView, ProjectSection> headers[] = {
        {DeviceStart, ProjectSection::DeviceStart},
        {DeviceEnd, ProjectSection::DeviceEnd},
        {DbInfo, ProjectSection::DbInfo},
        {DbName, ProjectSection::DbName},
        {DriveSeries, ProjectSection::DriveSeries},
        {SoftwareVersion, ProjectSection::SoftwareVersion},
        {DriveModel, ProjectSection::DriveModel},
        {ControlMethod, ProjectSection::ControlMethod},
        {InitializationMode, ProjectSection::InitializationMode},
        {Parameters, ProjectSection::Parameters},
        {ProjectName, ProjectSection::ProjectName},
        {UserName, ProjectSection::UserName},
        {ProjectInfo, ProjectSection::ProjectInfo},
    };
    const QString trimmed = TrimProjectLine(line);
    if (!trimmed.startsWith(QLatin1Char('[')))
        return ProjectSection::None;
    for (const auto& [text, section] : headers)
        if (trimmed == text)
            return section;
    return ProjectSection::None;
}

bool ParseParameterLine(const QString& trimmedLine, Parameter_Data& data)
{
    // Matching works on the UTF-8 form, so all offsets below are in bytes.
    const QByteArray line = trimmedLine.toUtf8();
    Pattern& head = linePattern();
    if (!head.match(line, 0) || !head.hasGroup(1) || !head.hasGroup(2))
        return false;
    data.Name = QString::fromUtf8(head.group(line, 1));
    // On a value that does not fit, Name has already been written, so a false result can leave
    // data partly filled.
    if (!toInt32(head.group(line, 2), &data.Value))
        return false;
    // The tag arrays are reset only once name and value have been accepted. A line with no tags
    // returns with every Present false and every Tag 0.
    data.Present.fill(false);
    data.Tag.fill(0);

    // Byte offset just after the ';' that ends the value.
    size_t from = head.end(0);
    // Nothing follows the value, so the line is valid without any tags.
    if (from >= static_cast<size_t>(line.size()))
        return true;
    Pattern& tag = tagPattern();
    bool anyTag = false;
    // Tags are read one after another until the next search finds none.
    while (from < static_cast<size_t>(line.size()) && tag.match(line, from)) {
        anyTag = true;
        const QByteArray name = tag.group(line, 1);
        int index = -1;
        for (int i = 0; i < ProjectFileFormat::TagCount; ++i)
            if (name == QByteArrayView(ProjectFileFormat::Tags[i].data(), ProjectFileFormat::Tags[i].size()))
                index = i;
        int value = 0;
        // An unknown tag name or a tag value outside 32 bits rejects the whole line.
        if (index < 0 || !toInt32(tag.group(line, 2), &value))
            return false;
        data.Present[static_cast<size_t>(index)] = true;
        data.Tag[static_cast<size_t>(index)] = value; // a repeated tag keeps its last value
        from = tag.end(0);
    }
    // Text after the value that contains no tag gives false, so "A=1;xyz" is refused. Text after
    // the last matched tag is ignored.
    return anyTag;
}
