/*
 * Reads a project file in one of two passes. The bytes are read whole, decoded with DecodeTextFile
 * and split into lines. Each line is either a section header, which header() records in section_
 * and headerLine_, or a value line, which valueLine() routes by the current section. Pass 0
 * collects the names, the database, the drive identity and the project information, then finish()
 * prepares the drive record. Pass 1 writes each parameter line's stored values into the rebuilt
 * record, found by Constant. Each refusal closes the information file, reports once through the
 * prompter and stops the read.
 */
#include "datamodel/DriveDataLoader.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/FileErrors.h"
#include "datamodel/ParameterUnit.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "datamodel/ProjectLine.h"
#include "datamodel/SelectionListLoader.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SettingsSection.h"
#include "datamodel/UserParameterList.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace {

using namespace ProjectFileFormat;

const QString FileError = QStringLiteral("FILE ERROR!");

// The 32 characters Windows-1252 puts at 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// What the reader learns of the file.
struct File_Info_Record
{
    QString Project_Name;
    QString User_Name;
    QString Info_Text;
    // At most 1: a second device start refuses the file.
    int Device_Count = 0;
    // Set between a device start and its end; a file that ends with it still set is refused.
    bool Inside_Device = false;
    // One-based number of the line being read, quoted in messages.
    int Current_Line = 0;
};

// What the reader learns of the one device.
struct Drive_Info_Record
{
    QString Series_Name;
    // The values stay -1 and the found flags false until a matching line is read.
    int Version = -1;
    int Model = -1;
    int Control_Method = -1;
    int Init_Mode = -1;
    bool Series_Found = false;
    bool Version_Found = false;
    bool Model_Found = false;
    bool Control_Method_Found = false;
    bool Init_Mode_Found = false;
    // Indexes into the catalogue's lists; 0 until found, and also 0 for an accepted -1 control
    // method or initialization mode.
    int Series_Index = 0;
    int Version_Index = 0;
    int Model_Index = 0;
    int Control_Method_Index = 0;
    int Init_Mode_Index = 0;
    // Compared with the active database; it stays "-" when no database name line is read.
    QString DbName = QStringLiteral("-");
    QString DbInfo;

    // A device end is accepted only when all five identity values were found.
    bool complete() const
    {
        return Series_Found && Version_Found && Model_Found && Control_Method_Found && Init_Mode_Found;
    }
};

class ProjectFileReader
{
public:
    ProjectFileReader(Project& project, DriveDatabase& database, int pass, Prompter& prompter,
                      Progress& progress)
        : project_(project), database_(database), pass_(pass), prompter_(prompter), progress_(progress)
    {}

    bool read(const QString& fileName);

private:
    // Closes the information file first, so a refused read leaves no open handle, then shows the
    // text as an error; always false, so callers can return it.
    bool error(const QString& text)
    {
        closeInfoFile();
        prompter_.error(text);
        return false;
    }
    // The same for read and write failures, which are reported through CheckFileError.
    bool fileError()
    {
        closeInfoFile();
        CheckFileError(1, prompter_);
        return false;
    }
    void closeInfoFile()
    {
        if (infoFile_.isOpen())
            infoFile_.close();
    }
    QString lineNumber() const { return QString::number(file_.Current_Line); }
    // Names the database the file's DbInfo lines ask for, cut by QuotedText; always false. Unlike
    // error it does not close the information file, so its callers close it first.
    bool wrongDatabase()
    {
        prompter_.information(
            QStringLiteral("This file requires the ") + QuotedText(drive_.DbInfo) +
            QStringLiteral(" database.\r\rGo to the program setup located under the file menu "
                           "and select the correct database."));
        return false;
    }

    bool header(ProjectSection section);
    bool valueLine(const QString& line);
    bool identityLine(const QString& line);
    bool parameterLine(const QString& trimmed);
    bool infoLine(const QString& line);
    bool finish();

    Project& project_;
    DriveDatabase& database_;
    // 1 applies parameter values; any other value is read as pass 0.
    int pass_;
    Prompter& prompter_;
    Progress& progress_;
    File_Info_Record file_;
    Drive_Info_Record drive_;
    ProjectSection section_ = ProjectSection::None;
    int headerLine_ = 0; // where the section header stood
    QFile infoFile_;
    QHash<QString, int> parameterByName_; // first parameter of each Constant
};

bool ProjectFileReader::read(const QString& fileName)
{
    QFile in(fileName);
    // A file that cannot be opened, or a read error, is reported as a file error before anything
    // is decoded.
    if (!in.open(QIODevice::ReadOnly))
        return fileError();
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return fileError();
    in.close();

    // Pass 1 maps the Constant of each parameter of record 1, numbered from 1 to Parameter_Count,
    // to its index, so that parameter lines find their record by name.
    if (pass_ == 1) {
        const Drive_Prm_Array& d = project_.record(1);
        parameterByName_.reserve(d.Parameter_Count());
        for (int i = 1; i <= d.Parameter_Count(); ++i)
            parameterByName_.insert(d.Parameters[i].Constant, i); // later duplicates do not replace
    }

    const QString text = DecodeTextFile(bytes);
    qsizetype start = 0;
    // Lines are split at LF and a CR before it is dropped, so CR LF and LF files read alike; a
    // last line without an LF is still read.
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        start = end + 1;
        // Counted before the line is handled, so lineNumber() in a message names this line.
        ++file_.Current_Line;

        // Everything after the information header is information, even a header-looking line.
        if (section_ == ProjectSection::ProjectInfo) {
            if (!infoLine(line))
                return false;
            continue;
        }
        // A name on its place right after its header is a name, even when it looks like a header.
        const bool namePlace =
            (section_ == ProjectSection::ProjectName || section_ == ProjectSection::UserName) &&
            file_.Current_Line == headerLine_ + 2 && !TrimProjectLine(line).isEmpty();
        const ProjectSection cls = namePlace ? ProjectSection::None : ClassifyProjectLine(line);
        // Any header ends the previous section; value lines are routed by section_.
        const bool ok = cls != ProjectSection::None ? header(cls) : valueLine(line);
        if (!ok)
            return false;
    }
    return finish();
}

bool ProjectFileReader::header(ProjectSection section)
{
    // The section and its line are recorded before the switch; a device start or end then resets
    // section_ to None, so the lines after it belong to no section until another header comes.
    section_ = section;
    headerLine_ = file_.Current_Line;
    switch (section) {
    case ProjectSection::DeviceStart:
        section_ = ProjectSection::None;
        // A start inside a device, or any second device, is refused: the file holds exactly one
        // drive.
        if (file_.Inside_Device)
            return error(QStringLiteral("Device Record line : ") + lineNumber() +
                         QStringLiteral(" error, file transfer aborted!"));
        if (file_.Device_Count > 0)
            return error(QStringLiteral("Number of drives in project exceeded : ") + lineNumber() +
                         QStringLiteral(" error, file transfer aborted!"));
        file_.Inside_Device = true;
        file_.Device_Count = 1;
        return true;
    case ProjectSection::DeviceEnd:
        section_ = ProjectSection::None;
        if (!file_.Inside_Device)
            return error(QStringLiteral("Device Record line : ") + lineNumber() +
                         QStringLiteral(" error, file transfer aborted!"));
        file_.Inside_Device = false;
        // The identity must be complete at the device end; Device_Count, which is 1 here, is
        // quoted as the record number.
        if (!drive_.complete())
            return error(QStringLiteral("Drive information missing record:") +
                         QString::number(file_.Device_Count) + QStringLiteral(", file transfer aborted!"));
        return true;
    case ProjectSection::ProjectInfo:
        file_.Info_Text.clear();
        closeInfoFile();
        // The read fails when there is no working folder or the file cannot be created; each pass
        // writes it anew from empty.
        if (database_.Folders().TempFolder.isEmpty()) // no private working folder: never a shared one
            return fileError();
        infoFile_.setFileName(database_.Folders().TempFolder + QLatin1Char('/') + InfoTempFile);
        if (!infoFile_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fileError();
        return true;
    default:
        return true;
    }
}

bool ProjectFileReader::infoLine(const QString& line)
{
    // Lines that are empty after TrimProjectLine are dropped from both the text and the file.
    if (TrimProjectLine(line).isEmpty())
        return true;
    // Lines are joined with CR LF: joining without a separator would fuse a control word that
    // ended one line with the text of the next.
    if (!file_.Info_Text.isEmpty())
        file_.Info_Text += LineEnd;
    file_.Info_Text += line;
    // The file gets each line with CR LF, as UTF-8; a short write fails the read.
    const QByteArray bytes = (line + LineEnd).toUtf8();
    if (infoFile_.write(bytes) != bytes.size())
        return fileError();
    return true;
}

bool ProjectFileReader::valueLine(const QString& line)
{
    // Lines that are empty after trimming are skipped in every section; names are stored as the
    // untrimmed line.
    const QString trimmed = TrimProjectLine(line);
    if (trimmed.isEmpty())
        return true;
    switch (section_) {
    case ProjectSection::ProjectName:
        // Each later non-empty line of the section replaces the name read before.
        file_.Project_Name = line;
        return true;
    case ProjectSection::UserName:
        file_.User_Name = line;
        return true;
    case ProjectSection::DbInfo:
        // DbInfo lines are joined without a separator.
        drive_.DbInfo += line;
        return true;
    case ProjectSection::DbName:
        drive_.DbName = line;
        // The database is checked as soon as its name is read, so a file for another database
        // stops before its identity or parameters; finish repeats the check in pass 0, which also
        // covers a file with no name line whose DbName is still "-".
        if (drive_.DbName != database_.Active_Database) {
            closeInfoFile();
            return wrongDatabase();
        }
        return true;
    case ProjectSection::DriveSeries:
        // Only the first series name the catalogue knows is kept; a name for which
        // FindSeriesByName gives 0 or less is passed over.
        if (!drive_.Series_Found) {
            if (const int s = database_.Catalogue.FindSeriesByName(line); s > 0) {
                drive_.Series_Index = s;
                drive_.Series_Name = database_.Catalogue.Series_List[s].SeriesName;
                drive_.Series_Found = true;
            }
        }
        return true;
    case ProjectSection::SoftwareVersion:
    case ProjectSection::DriveModel:
    case ProjectSection::ControlMethod:
    case ProjectSection::InitializationMode:
        return identityLine(line);
    case ProjectSection::Parameters:
        return parameterLine(trimmed);
    default:
        return true;
    }
}

bool ProjectFileReader::identityLine(const QString& line)
{
    // Slot points at the value, found flag and index of the section being read, so one path fills
    // any of the four.
    struct Slot
    {
        int* value;
        bool* found;
        int* index;
    };
    Slot slot{};
    switch (section_) {
    case ProjectSection::SoftwareVersion:
        slot = {&drive_.Version, &drive_.Version_Found, &drive_.Version_Index};
        break;
    case ProjectSection::DriveModel:
        slot = {&drive_.Model, &drive_.Model_Found, &drive_.Model_Index};
        break;
    case ProjectSection::ControlMethod:
        slot = {&drive_.Control_Method, &drive_.Control_Method_Found, &drive_.Control_Method_Index};
        break;
    default:
        slot = {&drive_.Init_Mode, &drive_.Init_Mode_Found, &drive_.Init_Mode_Index};
        break;
    }
    int value = 0;
    // A line that is not an integer clears the found flag without failing the read; a later valid
    // line of the same section can still set it again.
    if (!SettingsSection::ParseInteger(line, &value)) {
        *slot.found = false;
        return true;
    }
    // Identity values read before a known series are ignored, because each is looked up within
    // that series.
    if (!drive_.Series_Found)
        return true;
    const int s = drive_.Series_Index;
    const Drive_Series_Rec& series = database_.Catalogue.Series_List[s];
    int index = 0;
    bool found = false;
    switch (section_) {
    case ProjectSection::SoftwareVersion:
        index = database_.Catalogue.FindVersion(s, value);
        found = index > 0;
        break;
    case ProjectSection::DriveModel:
        index = database_.Catalogue.FindModel(s, value);
        found = index > 0;
        break;
    case ProjectSection::ControlMethod:
        index = database_.Catalogue.FindControlMethod(s, value);
        // -1 stands for the empty list of a series without control methods.
        found = index > 0 || (value == -1 && series.Control_Method_Count() == 0);
        break;
    default:
        index = database_.Catalogue.FindInitMode(s, value);
        found = index > 0 || (value == -1 && series.Init_Mode_Count() == 0);
        break;
    }
    // Only a found value is stored, and an accepted -1 keeps index 0; a value that is not found
    // leaves the earlier state as it was.
    if (found) {
        *slot.value = value;
        *slot.index = index > 0 ? index : 0;
        *slot.found = true;
    }
    return true;
}

bool ProjectFileReader::parameterLine(const QString& trimmed)
{
    Parameter_Data data;
    // Every pass checks the form of each parameter line; only pass 1 applies it.
    if (!ParseParameterLine(trimmed, data))
        return error(QStringLiteral("Parameter Line : ") + lineNumber() +
                     QStringLiteral(" error, file transfer aborted!"));
    if (pass_ != 1)
        return true;
    const auto found = parameterByName_.constFind(data.Name);
    // A Constant missing from record 1 aborts pass 1.
    if (found == parameterByName_.constEnd())
        return error(QStringLiteral("Parameter : ") + QuotedText(data.Name) + QStringLiteral(" line #: ") +
                     lineNumber() + QStringLiteral(" not found, file transfer aborted!"));

    // Stored values are taken as they are: no range, selection or script check, and the drive
    // does not count as modified.
    const int index = *found;
    Drive_Prm_Array& d = project_.record(1);
    PRM_Rec& p = d.Parameters[index];
    // Tags that are absent or equal to the committed value are skipped, and t 6 gives code 7,
    // SELECTID. A changed SELECTID reloads the parameter's selection list and a changed UNITID
    // reapplies its unit, both after Initialise has set the new value.
    for (int t = 0; t < TagCount; ++t) {
        const size_t i = static_cast<size_t>(t);
        TScriptableInteger& attribute = *p.AttributeByCode(t + 1); // tag t carries code t + 1
        if (!data.Present[i] || data.Tag[i] == attribute.Committed)
            continue;
        attribute.Initialise(data.Tag[i]);
        if (&attribute == &p.SELECTID)
            LoadSelectionList(d, index, 1, database_.Lookups(), prompter_);
        else if (&attribute == &p.UNITID)
            ApplyParameterUnit(database_.Catalogue.Unit_List, d, index, 1);
    }
    // VAL has no tag; it is always set last, from the line's value.
    p.VAL.Initialise(data.Value);
    return true;
}

bool ProjectFileReader::finish()
{
    // The file is closed before its error state is read, so a failure while closing is reported
    // too.
    closeInfoFile();
    if (infoFile_.error() != QFileDevice::NoError)
        return fileError();
    // A device start without an end, or no device at all, refuses the file.
    if (file_.Inside_Device)
        return error(QStringLiteral("Device Record line : ") + lineNumber() +
                     QStringLiteral(" error, file transfer aborted!"));
    if (file_.Device_Count == 0)
        return error(QStringLiteral("Drive information missing record:1, file transfer aborted!"));

    // Pass 1 ends here: the values were written line by line, so only the user parameter list is
    // rebuilt and the change announced.
    if (pass_ == 1) {
        // The file changed the access level and the control method the list depends on.
        RebuildUserParameterList(project_.record(1), database_.FactoryModeAccess());
        project_.notifyParameterValuesChanged(1);
        return true;
    }

    // Pass 0 marks the project closed before the record is rebuilt; this emits projectClosed only
    // when a project was open.
    project_.setProjectActive(false);
    if (drive_.DbName != database_.Active_Database)
        return wrongDatabase();
    Drive_Prm_Array& d = project_.record(1);
    // Only the five indexes are copied; PrepareDriveData builds the rest of the record from them,
    // with the progress shown.
    d.Series_Index = drive_.Series_Index;
    d.Version_Index = drive_.Version_Index;
    d.Model_Index = drive_.Model_Index;
    d.Control_Method_Index = drive_.Control_Method_Index;
    d.Init_Mode_Index = drive_.Init_Mode_Index;
    progress_.pump();
    const bool prepared = PrepareDriveData(d, true, database_, prompter_);
    if (prepared) {
        // The names, the information and the drive count are taken over only when preparation
        // succeeded.
        Drive_network& net = project_.Drive_Net;
        net.Project_Name = file_.Project_Name;
        net.User_Name = file_.User_Name;
        net.Project_Info = file_.Info_Text;
        net.Drive_Count = file_.Device_Count;
    }
    // A failed preparation may have emptied the record too.
    project_.notifyDriveRecordRebuilt(1);
    if (!prepared)
        return error(QStringLiteral("Drive database error file open transfer aborted!"));
    return true;
}

} // namespace

QString DecodeTextFile(const QByteArray& bytes)
{
    // The whole file is tried as UTF-8 first; it is decoded line by line only when that fails.
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = whole.decode(bytes);
    if (whole.hasError()) {
        // Line feeds stand alone in both encodings, so the lines can be told apart before decoding.
        text.clear();
        text.reserve(bytes.size());
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            // Each line keeps its LF, so the joined text has the same line breaks as the bytes;
            // the last line may have none.
            end = end < 0 ? bytes.size() : end + 1;
            const QByteArrayView line(bytes.constData() + start, end - start);
            // A fresh decoder for each line, so the error of one bad line does not mark the next.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(line);
            if (!utf8.hasError()) {
                text += decoded;
            } else {
                // In a line that is not UTF-8 each byte maps alone: 0x80 to 0x9F through
                // Cp1252High, and every other byte to the code point of the same value.
                for (char c : line) {
                    const auto b = static_cast<unsigned char>(c);
                    text += QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
                }
            }
            start = end;
        }
    }
    // The byte-order mark is dropped after decoding, as U+FEFF at the start of the text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString QuotedText(const QString& text)
{
    if (text.size() <= QuotedTextLimit)
        return text;
    const QLatin1StringView ellipsis("...");
    // With the limit of 200, a longer text keeps 197 characters plus the ellipsis, or 196 when the
    // last kept unit would be a high surrogate.
    qsizetype keep = QuotedTextLimit - ellipsis.size();
    if (text.at(keep - 1).isHighSurrogate()) // never half a character
        --keep;
    return text.left(keep) + ellipsis;
}

bool ReadProjectFile(Project& project, DriveDatabase& database, const QString& fileName, int pass,
                     Prompter& prompter, Progress& progress)
{
    // Each call uses a fresh reader, so pass 1 learns nothing from pass 0 except through the
    // project and the database.
    ProjectFileReader reader(project, database, pass, prompter, progress);
    return reader.read(fileName);
}
