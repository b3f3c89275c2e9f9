#pragma once

#include "platform/ReportDocument.h"
#include "platform/windows/PreparedReport.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FileDialogFolders;
class MailSender;
class Prompter;
class QBoxLayout;
class QWidget;
class ReportMailForm;

// Where a report goes: the layout folder, the mail, and the desktop's save dialog, preview and
// print dialog (tests replace those three; left empty, the desktop's are used).
struct ReportOutputServices
{
    // The user's choice from a save dialog; empty when cancelled.
    using ChooseFile =
        std::function<QString(QWidget* parent, const QString& proposedPath, ReportFormat format)>;
    using Preview = std::function<void(QWidget* parent, const PreparedReport& report)>;
    // The reason when printing failed; empty when it printed or the user cancelled.
    using Print = std::function<QString(QWidget* parent, const PreparedReport& report)>;

    Prompter* prompter = nullptr;
    MailSender* mail = nullptr;
    QString programFolder; // the layouts
    QString tempFolder;    // e-mail attachments go into fresh folders below it
    ChooseFile chooseFile;
    Preview preview;
    Print print;
    // Where the save dialog opens (the program's); none: the last export's folder, at first the
    // documents folder.
    FileDialogFolders* folders = nullptr;
};

// The report commands every report window offers: the report is made anew for each command from
// the window's document and the layout read from the program folder, then previewed, printed,
// exported or mailed as a PDF. Failures are shown with the file or the reason; a cancel is not one.
class ReportOutput
{
public:
    // The window's report as it stands; nothing when there is none to make (the window has said why).
    using DocumentSource = std::function<std::optional<ReportDocument>()>;
    using ReportSource = std::function<std::unique_ptr<PreparedReport>()>;

    explicit ReportOutput(ReportOutputServices services);

    // Fills and lays out the report under the wait cursor; nothing when the source gave no document
    // or the layout could not be used (said).
    std::unique_ptr<PreparedReport> prepare(const DocumentSource& document) const;

    void preview(QWidget* parent, const PreparedReport& report) const;
    void print(QWidget* parent, const PreparedReport& report) const;
    // Proposes fileName with the format's extension in the folder of the last export, and asks
    // before replacing any file the export would write.
    void exportReport(QWidget* parent, const PreparedReport& report, ReportFormat format,
                      const QString& fileName);
    // The report as "<fileName>.pdf" in a new attachment folder, handed to the mail program with the
    // form's address, subject and message. The form's button is off until the hand-over has ended.
    void createMail(ReportMailForm& form, const QString& fileName, const ReportSource& report) const;

    // The desktop's save dialog, preview window and print dialog.
    static QString ChooseExportFile(QWidget* parent, const QString& proposedPath, ReportFormat format);
    static void ShowPreview(QWidget* parent, const PreparedReport& report);
    static QString PrintWithDialog(QWidget* parent, const PreparedReport& report);

private:
    ReportOutputServices s_;
    QString exportFolder_;
};

// The eight format buttons in their order ("PDF" .. "TIFF", named after their format), each
// running exportFormat with its format.
void AddReportFormatButtons(QBoxLayout* row, QWidget* parent,
                            const std::function<void(ReportFormat)>& exportFormat);
