#include "app/windows/ParameterReportPanel.h"

#include "app/ParameterReportHost.h"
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
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int CompactHeight = 115;
constexpr int MailHeight = 289;

// The wait cursor while a report is made.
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

ParameterReportPanel::ParameterReportPanel(Services services, QWidget* parent)
    : QTabWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("ReportSelection"));
    if (!services_.chooseFile)
        services_.chooseFile = &ChooseExportFile;
    if (!services_.preview)
        services_.preview = &ShowPreview;
    if (!services_.print)
        services_.print = &PrintWithDialog;
    exportFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    addTab(overviewPage(), QStringLiteral("Overview"));
    addTab(exportPage(), QStringLiteral("Export"));
    addTab(emailPage(), QStringLiteral("E-Mail"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QTabWidget::currentChanged, this, [this] { ReportSelectionChange(); });
}

ParameterReportPanel::~ParameterReportPanel() = default;

QWidget* ParameterReportPanel::overviewPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Click Preview to review parameter print-out."), page));
    auto* row = new QHBoxLayout;
    auto* preview = button(QStringLiteral("&Preview"), QStringLiteral("Preview_report"), page);
    preview->setToolTip(QStringLiteral("Preview parameter overview before printing"));
    auto* print = button(QStringLiteral("&Print"), QStringLiteral("print_report"), page);
    print->setToolTip(QStringLiteral("Print parameter overview"));
    auto* edit = button(QStringLiteral("&Edit Parameter"), QStringLiteral("EditParameter"), page);
    connect(preview, &QPushButton::clicked, this, &ParameterReportPanel::Preview_reportClick);
    connect(print, &QPushButton::clicked, this, &ParameterReportPanel::print_reportClick);
    connect(edit, &QPushButton::clicked, this, [this] { services_.host.editSelectedParameter(); });
    row->addWidget(preview);
    row->addWidget(print);
    row->addWidget(edit);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* ParameterReportPanel::exportPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Select export format to export parameter overview."), page));
    auto* row = new QHBoxLayout;
    const std::pair<ReportFormat, const char*> formats[] = {
        {ReportFormat::Pdf, "PDF"},   {ReportFormat::Xls, "XLS"},  {ReportFormat::Rtf, "RTF"},
        {ReportFormat::Html, "HTML"}, {ReportFormat::Jpeg, "JPG"}, {ReportFormat::Gif, "GIF"},
        {ReportFormat::Bmp, "BMP"},   {ReportFormat::Tiff, "TIFF"}};
    for (const auto& [format, name] : formats) {
        auto* b = button(DetailsOf(format).button, QLatin1String(name), page);
        connect(b, &QPushButton::clicked, this, [this, format = format] { exportReport(format); });
        row->addWidget(b);
    }
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* ParameterReportPanel::emailPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    to_ = new QLineEdit(page);
    to_->setObjectName(QStringLiteral("EmailFormAddr"));
    subject_ = new QLineEdit(page);
    subject_->setObjectName(QStringLiteral("EmailSubject"));
    body_ = new QPlainTextEdit(page);
    body_->setObjectName(QStringLiteral("EmailBody"));
    body_->setTabChangesFocus(true);
    body_->setMinimumHeight(body_->fontMetrics().lineSpacing() * 3);
    status_ = new QLabel(QStringLiteral("-"), page);
    status_->setObjectName(QStringLiteral("MAILSTAT"));
    form->addRow(QStringLiteral("To:"), to_);
    form->addRow(QStringLiteral("Subject:"), subject_);
    form->addRow(QStringLiteral("Message:"), body_);
    form->addRow(QStringLiteral("Status:"), status_);
    layout->addLayout(form, 1);
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(
        QStringLiteral("Click on create e-mail to send parameter overview as a PDF attachment to recipient."),
        page);
    text->setWordWrap(true);
    createMail_ = button(QStringLiteral("Create &E-Mail"), QStringLiteral("CreateMail"), page);
    connect(createMail_, &QPushButton::clicked, this, &ParameterReportPanel::CreateMailClick);
    row->addWidget(text, 1);
    row->addWidget(createMail_);
    layout->addLayout(row);
    return page;
}

QSize ParameterReportPanel::sizeHint() const
{
    // Compact over the grid; taller while the e-mail form is shown; never clipping the shown page.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int page = currentWidget() ? currentWidget()->minimumSizeHint().height() : 0;
    const int wanted = currentIndex() == 2 ? MailHeight : CompactHeight;
    return {QTabWidget::sizeHint().width(), std::max(wanted, tabBar()->sizeHint().height() + page + frame)};
}

QSize ParameterReportPanel::minimumSizeHint() const
{
    return {QTabWidget::minimumSizeHint().width(), sizeHint().height()};
}

void ParameterReportPanel::ReportSelectionChange()
{
    updateGeometry();
}

void ParameterReportPanel::clear_email_form()
{
    to_->clear();
    subject_->clear();
    body_->clear();
}

bool ParameterReportPanel::noProjectActive()
{
    if (services_.host.isProjectActive())
        return false;
    services_.prompter.information(QStringLiteral("There is currently no project active!"));
    return true;
}

std::unique_ptr<PreparedReport> ParameterReportPanel::prepare()
{
    const std::optional<ParameterReportSource> source = services_.host.reportSource();
    if (!source) {
        services_.prompter.information(QStringLiteral("There is currently no project active!"));
        return nullptr;
    }
    WaitCursor wait;
    QString error;
    auto report = PreparedReport::prepare(services_.programFolder, PrmReportBeforePrint(*source), &error);
    if (!report)
        services_.prompter.error(error);
    return report;
}

void ParameterReportPanel::Preview_reportClick()
{
    if (noProjectActive())
        return;
    if (auto report = prepare())
        services_.preview(this, *report);
}

void ParameterReportPanel::print_reportClick()
{
    if (noProjectActive())
        return;
    if (auto report = prepare()) {
        const QString error = services_.print(this, *report);
        if (!error.isEmpty())
            services_.prompter.error(error);
    }
}

void ParameterReportPanel::exportReport(ReportFormat format)
{
    if (noProjectActive())
        return;
    auto report = prepare();
    if (!report)
        return;
    const ReportFormatDetails& details = DetailsOf(format);
    const QString proposed = exportFolder_ + QLatin1Char('/') + QLatin1String(ParameterReportFileName) +
                             QLatin1Char('.') + details.extension;
    const QString path = services_.chooseFile(this, proposed, format);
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
                : QStringLiteral("%1 files of this export already exist, the first \"%2\". Do "
                                 "you want to replace them?")
                      .arg(existing.size())
                      .arg(existing.first());
        if (services_.prompter.ask(Prompter::Kind::Confirmation, text, Prompter::Yes | Prompter::No) !=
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
        services_.prompter.error(error);
}

void ParameterReportPanel::CreateMailClick()
{
    if (noProjectActive())
        return;
    createMail_->setEnabled(false);
    QPointer<ParameterReportPanel> self(this);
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
    QString error;
    const QString folder = NewMailAttachmentFolder(services_.tempFolder, &error);
    const QString attachment =
        folder + QLatin1Char('/') + QLatin1String(ParameterReportFileName) + QStringLiteral(".pdf");
    bool written = false;
    if (!folder.isEmpty()) {
        WaitCursor wait;
        written = report->write(ReportFormat::Pdf, attachment, &error);
    }
    if (!written) {
        services_.prompter.error(
            folder.isEmpty() ? QStringLiteral("The e-mail attachment could not be made: %1").arg(error)
                             : error);
        restore();
        return;
    }
    status_->setText(QStringLiteral("Opening email program..."));
    const QStringList lines{
        QStringLiteral("to=") + to_->text(), QStringLiteral("subject=") + subject_->text(),
        QStringLiteral("body=") + body_->toPlainText(), QStringLiteral("attachment0=") + attachment};
    SendMapiMail(services_.mail, services_.prompter, lines, [restore](MailHandOver) { restore(); });
}

QString ParameterReportPanel::ChooseExportFile(QWidget* parent, const QString& proposedPath,
                                               ReportFormat format)
{
    // Replacing is confirmed by the panel, for every page file of an image export.
    return QFileDialog::getSaveFileName(parent, QString(), proposedPath, DetailsOf(format).filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void ParameterReportPanel::ShowPreview(QWidget* parent, const PreparedReport& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { report.print(*target); });
    dialog.exec();
}

QString ParameterReportPanel::PrintWithDialog(QWidget* parent, const PreparedReport& report)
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
