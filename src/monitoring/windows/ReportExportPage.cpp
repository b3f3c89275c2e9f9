#include "monitoring/windows/ReportExportPage.h"

#include "platform/MailAttachmentFolder.h"
#include "platform/Prompter.h"
#include "platform/SendMapiMail.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// The wait cursor while a report is filled and written.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

ReportExportPage::ReportExportPage(ReportOutputServices services, Texts texts, DocumentSource document,
                                   QWidget* parent)
    : QWidget(parent), s_(std::move(services)), texts_(std::move(texts)), document_(std::move(document))
{
    if (!s_.chooseFile)
        s_.chooseFile = &ChooseExportFile;
    if (!s_.preview)
        s_.preview = &ShowPreview;
    if (!s_.print)
        s_.print = &PrintWithDialog;
    exportFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts_.prompt, this));
    auto* formats = new QHBoxLayout;
    const std::tuple<ReportFormat, const char*, const char*> buttons[] = {
        {ReportFormat::Pdf, "PDF", "PDF"},  {ReportFormat::Xls, "XLS", "XLS"},
        {ReportFormat::Rtf, "RTF", "RTF"},  {ReportFormat::Html, "HTML", "HTM"},
        {ReportFormat::Jpeg, "JPG", "JPG"}, {ReportFormat::Gif, "GIF", "GIF"},
        {ReportFormat::Bmp, "BMP", "BMP"},  {ReportFormat::Tiff, "TIFF", "TIFF"}};
    for (const auto& [format, name, caption] : buttons) {
        auto* b = button(QLatin1String(caption), QLatin1String(name), this);
        connect(b, &QPushButton::clicked, this, [this, format = format] { exportReport(format); });
        formats->addWidget(b);
    }
    formats->addStretch(1);
    layout->addLayout(formats);

    auto* form = new QFormLayout;
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("Addr"));
    subject_ = new QLineEdit(this);
    subject_->setObjectName(QStringLiteral("SUBJECT"));
    body_ = new QPlainTextEdit(this);
    body_->setObjectName(QStringLiteral("Memo1"));
    body_->setTabChangesFocus(true);
    body_->setMinimumHeight(body_->fontMetrics().lineSpacing() * 3);
    status_ = new QLabel(QStringLiteral("-"), this);
    status_->setObjectName(QStringLiteral("MAILSTAT"));
    form->addRow(QStringLiteral("To:"), to_);
    form->addRow(QStringLiteral("Subject:"), subject_);
    form->addRow(QStringLiteral("Message:"), body_);
    form->addRow(QStringLiteral("Status:"), status_);
    layout->addLayout(form, 1);

    auto* row = new QHBoxLayout;
    auto* text = new QLabel(
        QStringLiteral("Click on create e-mail to send the report as a PDF attachment to recipient."), this);
    text->setWordWrap(true);
    createMail_ = button(QStringLiteral("Create &E-Mail"), QStringLiteral("CreateMail"), this);
    connect(createMail_, &QPushButton::clicked, this, &ReportExportPage::CreateMailClick);
    back_ = button(texts_.backCaption, QStringLiteral("MonitorOverviewButton"), this);
    back_->setToolTip(texts_.backHint);
    connect(back_, &QPushButton::clicked, this, &ReportExportPage::backRequested);
    row->addWidget(text, 1);
    row->addWidget(createMail_);
    row->addSpacing(12);
    row->addWidget(back_);
    layout->addLayout(row);
}

ReportExportPage::~ReportExportPage() = default;

std::unique_ptr<PreparedReport> ReportExportPage::prepare()
{
    WaitCursor wait;
    const std::optional<ReportDocument> document = document_();
    if (!document)
        return nullptr;
    QString error;
    auto report = PreparedReport::prepare(s_.programFolder, *document, &error);
    if (!report)
        s_.prompter->error(error);
    return report;
}

void ReportExportPage::PreviewClick()
{
    if (auto report = prepare())
        s_.preview(window(), *report);
}

void ReportExportPage::PrintClick()
{
    if (auto report = prepare()) {
        const QString error = s_.print(window(), *report);
        if (!error.isEmpty())
            s_.prompter->error(error);
    }
}

void ReportExportPage::exportReport(ReportFormat format)
{
    auto report = prepare();
    if (!report)
        return;
    const QString proposed =
        exportFolder_ + QLatin1Char('/') + texts_.fileName + QLatin1Char('.') + DetailsOf(format).extension;
    const QString path = s_.chooseFile(window(), proposed, format);
    if (path.isEmpty())
        return; // cancelled by the user
    exportFolder_ = QFileInfo(path).absolutePath();

    QStringList existing;
    for (const QString& file : report->outputFiles(format, path))
        if (QFileInfo::exists(file))
            existing << QDir::toNativeSeparators(file);
    if (!existing.isEmpty()) {
        const QString text =
            existing.size() == 1
                ? QStringLiteral("The file \"%1\" already exists. Do you want to replace it?")
                      .arg(existing.first())
                : QStringLiteral(
                      "%1 files of this export already exist, the first \"%2\". Do you want to replace "
                      "them?")
                      .arg(existing.size())
                      .arg(existing.first());
        if (s_.prompter->ask(Prompter::Kind::Confirmation, text, Prompter::Yes | Prompter::No) !=
            Prompter::Yes)
            return;
    }
    QString error;
    bool written = false;
    {
        WaitCursor wait;
        written = report->write(format, path, &error);
    }
    if (!written)
        s_.prompter->error(error);
}

void ReportExportPage::CreateMailClick()
{
    createMail_->setEnabled(false);
    QPointer<ReportExportPage> self(this);
    const auto restore = [self] {
        if (!self)
            return;
        self->status_->setText(QStringLiteral("-"));
        self->createMail_->setEnabled(true);
    };

    auto report = prepare();
    if (!report) {
        restore();
        return;
    }
    // A fresh folder per mail: the mail program may still be reading the previous attachment.
    QString error;
    const QString folder = NewMailAttachmentFolder(s_.tempFolder, &error);
    const QString attachment = folder + QLatin1Char('/') + texts_.fileName + QStringLiteral(".pdf");
    bool written = false;
    if (!folder.isEmpty()) {
        WaitCursor wait;
        written = report->write(ReportFormat::Pdf, attachment, &error);
    }
    if (!written) {
        s_.prompter->error(folder.isEmpty()
                               ? QStringLiteral("The e-mail attachment could not be made: %1").arg(error)
                               : error);
        restore();
        return;
    }
    status_->setText(QStringLiteral("Opening email program..."));
    const QStringList lines{
        QStringLiteral("to=") + to_->text(), QStringLiteral("subject=") + subject_->text(),
        QStringLiteral("body=") + body_->toPlainText(), QStringLiteral("attachment0=") + attachment};
    SendMapiMail(*s_.mail, *s_.prompter, lines, [restore](MailHandOver) { restore(); });
}

ReportExportPage* ReportExportPage::Install(QStackedWidget* pages, int index, ReportOutputServices services,
                                            Prompter& windowPrompter, Texts texts, DocumentSource document)
{
    if (!services.prompter)
        services.prompter = &windowPrompter;
    auto* page = new ReportExportPage(std::move(services), std::move(texts), std::move(document), pages);
    page->setObjectName(QStringLiteral("Export / E-Mail"));
    page->setAccessibleName(tr("Export / E-Mail"));
    QWidget* replaced = pages->widget(index);
    pages->insertWidget(index, page);
    if (replaced) {
        pages->removeWidget(replaced);
        replaced->deleteLater();
    }
    return page;
}

QString ReportExportPage::ChooseExportFile(QWidget* parent, const QString& proposedPath, ReportFormat format)
{
    // Replacing is confirmed by the page, for every page file of an image export.
    return QFileDialog::getSaveFileName(parent, QString(), proposedPath, DetailsOf(format).filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void ReportExportPage::ShowPreview(QWidget* parent, const PreparedReport& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { report.print(*target); });
    dialog.exec();
}

QString ReportExportPage::PrintWithDialog(QWidget* parent, const PreparedReport& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, report.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (report.print(printer))
        return {};
    const QString file = printer.outputFileName();
    return file.isEmpty()
               ? QStringLiteral("The report could not be printed on \"%1\".").arg(printer.printerName())
               : QStringLiteral("The report could not be printed to \"%1\".")
                     .arg(QDir::toNativeSeparators(file));
}
