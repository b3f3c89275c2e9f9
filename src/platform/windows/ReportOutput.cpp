/*
 * Carries out a report window's commands on a PreparedReport: prepare fills and lays it out from
 * the window's document, then preview, print, exportReport and createMail send it out through the
 * services. The constructor puts the desktop dialogs in place of any save, preview or print
 * service left empty. Failures reach the prompter as a message; a cancelled dialog returns
 * quietly. Without a FileDialogFolders, exportReport remembers the last chosen folder in
 * exportFolder_. createMail writes a PDF into a fresh attachment folder and hands it to the mail
 * program, and AddReportFormatButtons makes one button per format that calls back with it.
 */
#include "platform/windows/ReportOutput.h"

#include "platform/FileDialogFolders.h"
#include "platform/MailAttachmentFolder.h"
#include "platform/Prompter.h"
#include "platform/SendMapiMail.h"
#include "platform/windows/ReportMailForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// The wait cursor while a report is filled and written.
class WaitCursor
{
public:
    // Paired with the destructor, so every return restores the cursor; copying is deleted so no
    // copy restores it twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

ReportOutput::ReportOutput(ReportOutputServices services) : s_(std::move(services))
{
    if (!s_.chooseFile)
        s_.chooseFile = &ChooseExportFile;
    if (!s_.preview)
        s_.preview = &ShowPreview;
    if (!s_.print)
        s_.print = &PrintWithDialog;
    // The save dialog's folder until the first export chooses one.
    exportFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

std::unique_ptr<PreparedReport> ReportOutput::prepare(const DocumentSource& document) const
{
    WaitCursor wait;
    const std::optional<ReportDocument> filled = document();
    // The source has already said why there is no document, so nothing is shown here.
    if (!filled)
        return nullptr;
    QString error;
    auto report = PreparedReport::prepare(s_.programFolder, *filled, &error);
    if (!report)
        s_.prompter->error(error);
    return report;
}

void ReportOutput::preview(QWidget* parent, const PreparedReport& report) const
{
    s_.preview(parent, report);
}

void ReportOutput::print(QWidget* parent, const PreparedReport& report) const
{
    // An empty result means printed or cancelled, so only a real failure is shown.
    const QString error = s_.print(parent, report);
    if (!error.isEmpty())
        s_.prompter->error(error);
}

void ReportOutput::exportReport(QWidget* parent, const PreparedReport& report, ReportFormat format,
                                const QString& fileName)
{
    // fileName plus the format's extension from DetailsOf, e.g. "Invoice" becomes
    // "Invoice.<extension>".
    const QString name = fileName + QLatin1Char('.') + DetailsOf(format).extension;
    const QString proposed =
        s_.folders ? s_.folders->proposal(name) : exportFolder_ + QLatin1Char('/') + name;
    const QString path = s_.chooseFile(parent, proposed, format);
    if (path.isEmpty())
        return; // cancelled by the user
    // Remembered even when folders is set, but only read when it is not.
    exportFolder_ = QFileInfo(path).absolutePath();
    if (s_.folders)
        s_.folders->chosen(path);

    QStringList existing;
    // For image formats this lists every page file, so existing later pages are asked about too;
    // the save dialog does not confirm replacing.
    for (const QString& file : report.outputFiles(format, path))
        if (QFileInfo::exists(file))
            existing << QDir::toNativeSeparators(file);
    if (!existing.isEmpty()) {
        // One existing file is named; several give their count and the first, e.g. "3 files of
        // this export already exist, the first ...".
        const QString text =
            existing.size() == 1
                ? QStringLiteral("The file \"%1\" already exists. Do you want to replace it?")
                      .arg(existing.first())
                : QStringLiteral(
                      "%1 files of this export already exist, the first \"%2\". Do you want to replace "
                      "them?")
                      .arg(existing.size())
                      .arg(existing.first());
        // Any answer but Yes, closing the prompt included, cancels the export.
        if (s_.prompter->ask(Prompter::Kind::Confirmation, text, Prompter::Yes | Prompter::No) !=
            Prompter::Yes)
            return;
    }
    QString error;
    bool written = false;
    {
        WaitCursor wait;
        written = report.write(format, path, &error);
    }
    if (!written)
        s_.prompter->error(error);
}

void ReportOutput::createMail(ReportMailForm& form, const QString& fileName, const ReportSource& report) const
{
    form.started();
    // The form may be destroyed during the hand-over, so restore calls finished only while the
    // QPointer still sees it.
    QPointer<ReportMailForm> shown(&form);
    const auto restore = [shown] {
        if (shown)
            shown->finished();
    };

    // A null report has already been explained by the source; only the button is restored.
    const std::unique_ptr<PreparedReport> made = report();
    if (!made) {
        restore();
        return;
    }
    // A fresh folder per mail: the mail program may still be reading the previous attachment.
    QString error;
    // An empty folder means it could not be made, with the reason in error.
    const QString folder = NewMailAttachmentFolder(s_.tempFolder, &error);
    const QString attachment = folder + QLatin1Char('/') + fileName + QStringLiteral(".pdf");
    bool written = false;
    if (!folder.isEmpty()) {
        WaitCursor wait;
        written = made->write(ReportFormat::Pdf, attachment, &error);
    }
    if (!written) {
        // A folder failure gets a prefix; a write failure's message already names the file.
        s_.prompter->error(folder.isEmpty()
                               ? QStringLiteral("The e-mail attachment could not be made: %1").arg(error)
                               : error);
        restore();
        return;
    }
    form.setStatus(QStringLiteral("Opening email program..."));
    const QStringList lines{QStringLiteral("to=") + form.to(), QStringLiteral("subject=") + form.subject(),
                            QStringLiteral("body=") + form.body(),
                            QStringLiteral("attachment0=") + attachment};
    // restore runs when the hand-over ends, whatever its outcome; the lambda holds its own copy of
    // restore and the QPointer.
    SendMapiMail(*s_.mail, *s_.prompter, lines, [restore](MailHandOver) { restore(); });
}

QString ReportOutput::ChooseExportFile(QWidget* parent, const QString& proposedPath, ReportFormat format)
{
    // Replacing is confirmed by the export, for every page file of an image export.
    return QFileDialog::getSaveFileName(parent, QString(), proposedPath, DetailsOf(format).filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void ReportOutput::ShowPreview(QWidget* parent, const PreparedReport& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, parent);
    // The preview asks for painting whenever it redraws; capturing report by reference holds
    // because exec blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { report.print(*target); });
    dialog.exec();
}

QString ReportOutput::PrintWithDialog(QWidget* parent, const PreparedReport& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, parent);
    // The page range offered is limited to the report's pages.
    dialog.setMinMax(1, report.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (report.print(printer))
        return {};
    // A set output file means printing into a file, so the message names the file rather than the
    // printer.
    const QString file = printer.outputFileName();
    return file.isEmpty()
               ? QStringLiteral("The report could not be printed on \"%1\".").arg(printer.printerName())
               : QStringLiteral("The report could not be printed to \"%1\".")
                     .arg(QDir::toNativeSeparators(file));
}

void AddReportFormatButtons(QBoxLayout* row, QWidget* parent,
                            const std::function<void(ReportFormat)>& exportFormat)
{
    const std::pair<ReportFormat, const char*> formats[] = {
        {ReportFormat::Pdf, "PDF"},   {ReportFormat::Xls, "XLS"},  {ReportFormat::Rtf, "RTF"},
        {ReportFormat::Html, "HTML"}, {ReportFormat::Jpeg, "JPG"}, {ReportFormat::Gif, "GIF"},
        {ReportFormat::Bmp, "BMP"},   {ReportFormat::Tiff, "TIFF"}};
    for (const auto& [format, name] : formats) {
        auto* b = new QPushButton(DetailsOf(format).button, parent);
        b->setObjectName(QLatin1String(name));
        // format = format copies the structured binding, which a lambda cannot capture by name
        // before C++20; parent is the context, so the connection ends with it.
        QObject::connect(b, &QPushButton::clicked, parent,
                         [exportFormat, format = format] { exportFormat(format); });
        row->addWidget(b);
    }
}
