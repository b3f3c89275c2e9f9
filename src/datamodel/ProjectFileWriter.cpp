/*
 * Turns a drive network project into the text of a project file and writes it to disk.
 * FormatProjectFile builds the text with the Lines helper, which ends every line with the format's
 * line terminator. It writes a header block, then one device section per drive, then the project
 * information. Each drive's identity values are looked up in the series catalogue.
 * WriteProjectFile stamps the current date, formats the project and writes the bytes atomically,
 * reporting a failure through the prompter.
 */
#include "datamodel/DriveNetwork.h"
#include "datamodel/FileErrors.h"
#include "datamodel/ProjectFile.h"
#include "datamodel/ProjectFileFormat.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/AtomicFile.h"
#include "platform/Prompter.h"

#include <QDate>
#include <QLocale>

namespace {

// The identity values a device section names. A list the series does not have (a series without
// control methods or initialization modes) is written as -1, which the reader accepts for
// exactly that case.
struct IdentityValues
{
    QString Series;
    int Version = -1;
    int Model = -1;
    int ControlMethod = -1;
    int InitMode = -1;
};

// Each index is looked up in the catalogue. An unknown series leaves every value at its default
// (an empty series name and -1 for the rest). An unknown version, model, control method or init
// mode leaves only that value at -1.
IdentityValues identityOf(const SeriesCatalogue& catalogue, const Drive_Prm_Array& d)
{
    IdentityValues v;
    const Drive_Series_Rec* s = catalogue.Series_List.find(d.Series_Index);
    if (!s)
        return v;
    v.Series = s->SeriesName;
    if (const auto* r = s->Versions.find(d.Version_Index))
        v.Version = r->Version;
    if (const auto* r = s->Models.find(d.Model_Index))
        v.Model = r->kVAval;
    if (const auto* r = s->Control_Methods.find(d.Control_Method_Index))
        v.ControlMethod = r->DataValue;
    if (const auto* r = s->Init_Modes.find(d.Init_Mode_Index))
        v.InitMode = r->VerMin;
    return v;
}

// Collects the file text line by line, so callers never have to add line endings themselves.
class Lines
{
public:
    Lines& operator<<(const QString& line)
    {
        text_ += line;
        text_ += ProjectFileFormat::LineEnd;
        return *this;
    }
    Lines& operator<<(QLatin1StringView line) { return *this << QString(line); }
    // Adds a blank line and returns the builder, so "out.empty() << X" writes a blank line
    // followed by X.
    Lines& empty() { return *this << QString(); }
    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace

QByteArray FormatProjectFile(const Drive_network& project, const SeriesCatalogue& catalogue,
                             const QString& dateText)
{
    using namespace ProjectFileFormat;
    Lines out;
    out << FileInfo;
    out.empty();
    // The program, version and date lines follow one another with no blank line between them; the
    // date text is written exactly as the caller passes it.
    out << ProgramLine << VersionLine << QString(DatePrefix) + dateText;
    out.empty() << ProjectName;
    out.empty() << project.Project_Name;
    out << UserName;
    out.empty() << project.User_Name;
    out.empty();

    // Drives are numbered from 1. The loop stops at MaxDrives, so a Drive_Count above MaxDrives
    // writes only the first MaxDrives drives.
    for (int drive = 1; drive <= project.Drive_Count && drive <= Drive_network::MaxDrives; ++drive) {
        const Drive_Prm_Array& d = project.Drive_Prm_Array_Array[drive];
        const IdentityValues id = identityOf(catalogue, d);
        out << DeviceStart;
        out.empty() << DbInfo;
        out.empty() << d.Database_Name;
        out.empty() << DbName;
        out.empty() << d.Database_File;
        out.empty() << DriveSeries;
        out.empty() << id.Series;
        out.empty() << SoftwareVersion;
        out.empty() << QString::number(id.Version);
        out.empty() << DriveModel;
        out.empty() << QString::number(id.Model);
        out.empty() << ControlMethod;
        out.empty() << QString::number(id.ControlMethod);
        out.empty() << InitializationMode;
        out.empty() << QString::number(id.InitMode);
        out.empty() << Parameters;
        out.empty();
        // One line per parameter: attribute 0 is the value, and attribute t+1 belongs to tag t.
        // For a constant FOO with value 5 and first tag value 2, the line begins "FOO=5;" followed
        // by Tags[0] and "2;".
        for (int i = 1; i <= d.Parameter_Count(); ++i) {
            QString line = GetConstantByCode(project, drive, i, 0) + QLatin1Char('=') +
                           QString::number(GetAttributeByCode(project, drive, i, 0)) + QLatin1Char(';');
            for (int t = 0; t < TagCount; ++t)
                line += Tags[t] + QString::number(GetAttributeByCode(project, drive, i, t + 1)) +
                        QLatin1Char(';');
            out << line;
        }
        out.empty() << DeviceEnd;
    }

    // The information is the last section, so the reader can take every line after its header.
    out.empty() << ProjectInfo;
    out.empty() << project.Project_Info;
    out.empty();
    // The accumulated QString is returned as UTF-8 bytes.
    return out.text().toUtf8();
}

bool WriteProjectFile(const Drive_network& project, const SeriesCatalogue& catalogue, const QString& fileName,
                      Prompter& prompter)
{
    // The date uses the system locale's short format, so the same project written on two machines
    // can carry differently formatted dates.
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QByteArray bytes = FormatProjectFile(project, catalogue, date);
    QString reason;
    // Only a successful write returns true; on failure the reason text filled in by the writer is
    // shown through the prompter.
    if (!WriteFileAtomically(fileName, bytes, &reason)) {
        ShowFileError(reason, prompter);
        return false;
    }
    return true;
}
