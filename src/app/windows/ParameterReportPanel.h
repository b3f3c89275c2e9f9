#pragma once

#include "platform/windows/ReportOutput.h"

#include <QTabWidget>
#include <functional>
#include <memory>

class MailSender;
class ParameterReportHost;
class Prompter;
class ReportMailForm;

// The parameter report's tabs above the parameter grid: preview and print ("Overview"), the
// eight export formats ("Export") and the e-mail with the report as a PDF ("E-Mail").
class ParameterReportPanel : public QTabWidget
{
    Q_OBJECT

public:
    struct Services
    {
        ParameterReportHost& host;
        Prompter& prompter;
        MailSender& mail;
        QString programFolder; // where the layout is read from
        QString tempFolder;    // where e-mail attachments are made
        // The save dialog, preview window and print dialog (see ReportOutputServices).
        ReportOutputServices::ChooseFile chooseFile;
        ReportOutputServices::Preview preview;
        ReportOutputServices::Print print;
        // Where the export's save dialog opens.
        FileDialogFolders* folders = nullptr;
    };

    explicit ParameterReportPanel(Services services, QWidget* parent = nullptr);
    ~ParameterReportPanel() override;

    // The save dialog, preview window and print dialog of the desktop.
    static QString ChooseExportFile(QWidget* parent, const QString& proposedPath, ReportFormat format)
    {
        return ReportOutput::ChooseExportFile(parent, proposedPath, format);
    }
    static void ShowPreview(QWidget* parent, const PreparedReport& report)
    {
        ReportOutput::ShowPreview(parent, report);
    }
    static QString PrintWithDialog(QWidget* parent, const PreparedReport& report)
    {
        return ReportOutput::PrintWithDialog(parent, report);
    }

    // Commands (each says "There is currently no project active!" without a project).
    void Preview_reportClick();
    void print_reportClick();
    void PDFClick() { exportReport(ReportFormat::Pdf); }
    void XLSClick() { exportReport(ReportFormat::Xls); }
    void RTFClick() { exportReport(ReportFormat::Rtf); }
    void HTMLClick() { exportReport(ReportFormat::Html); }
    void JPGClick() { exportReport(ReportFormat::Jpeg); }
    void GIFClick() { exportReport(ReportFormat::Gif); }
    void BMPClick() { exportReport(ReportFormat::Bmp); }
    void TIFFClick() { exportReport(ReportFormat::Tiff); }
    void CreateMailClick();

    // Tab switches of the ribbon and the quick button.
    void ExportReportButtonClick() { setCurrentIndex(1); }
    void EmailReportButtonClick() { setCurrentIndex(2); }
    void MailQuickButtonClick() { setCurrentIndex(2); }

    // Empties "To:", "Subject:" and "Message:" (on every change of project).
    void clear_email_form();

    void exportReport(ReportFormat format);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool noProjectActive();
    std::unique_ptr<PreparedReport> prepare();
    void ReportSelectionChange();
    QWidget* overviewPage();
    QWidget* exportPage();
    QWidget* emailPage();

    Services services_;
    ReportOutput output_;
    ReportMailForm* mail_ = nullptr;
};
