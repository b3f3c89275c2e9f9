/*
 * Builds the "Export / E-Mail" page and runs every report command through the ReportOutput held in
 * output_. Each command first calls prepare(), which hands the stored document source to output_;
 * preview, print and export go ahead only when that yields a report. The mail form is instead
 * given prepare itself, to call when it needs a report. Install makes a page and swaps it into a
 * stacked widget at a given position.
 */
#include "monitoring/windows/ReportExportPage.h"

#include "platform/windows/ReportMailForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ReportExportPage::ReportExportPage(ReportOutputServices services, Texts texts, DocumentSource document,
                                   QWidget* parent)
    : QWidget(parent), output_(std::move(services)), texts_(std::move(texts)), document_(std::move(document))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts_.prompt, this));
    auto* formats = new QHBoxLayout;
    // Each format button calls exportReport with its own format.
    AddReportFormatButtons(formats, this, [this](ReportFormat format) { exportReport(format); });
    formats->addStretch(1);
    layout->addLayout(formats);

    mail_ = new ReportMailForm(
        {QStringLiteral("Addr"), QStringLiteral("SUBJECT"), QStringLiteral("Memo1")},
        QStringLiteral("Click on create e-mail to send the report as a PDF attachment to recipient."), this);
    connect(mail_->createButton(), &QPushButton::clicked, this, &ReportExportPage::CreateMailClick);
    back_ = new QPushButton(texts_.backCaption, this);
    back_->setObjectName(QStringLiteral("MonitorOverviewButton"));
    back_->setToolTip(texts_.backHint);
    // The back button only re-emits backRequested, so the owning window decides which page to
    // show.
    connect(back_, &QPushButton::clicked, this, &ReportExportPage::backRequested);
    mail_->buttonRow()->addSpacing(12);
    mail_->buttonRow()->addWidget(back_);
    layout->addWidget(mail_, 1);
}

ReportExportPage::~ReportExportPage() = default;

std::unique_ptr<PreparedReport> ReportExportPage::prepare()
{
    // An empty result stops the calling command, so nothing is shown, printed or written.
    return output_.prepare(document_);
}

void ReportExportPage::PreviewClick()
{
    if (auto report = prepare())
        output_.preview(window(), *report);
}

void ReportExportPage::PrintClick()
{
    if (auto report = prepare())
        output_.print(window(), *report);
}

void ReportExportPage::exportReport(ReportFormat format)
{
    if (auto report = prepare())
        output_.exportReport(window(), *report, format, texts_.fileName);
}

void ReportExportPage::CreateMailClick()
{
    // prepare is passed as a callback, so the report is built only when the mail form asks for it.
    output_.createMail(*mail_, texts_.fileName, [this] { return prepare(); });
}

ReportExportPage* ReportExportPage::Install(QStackedWidget* pages, int index, ReportOutputServices services,
                                            Prompter& windowPrompter, Texts texts, DocumentSource document)
{
    // A prompter already in services is kept; the window's prompter fills in only a missing one.
    if (!services.prompter)
        services.prompter = &windowPrompter;
    auto* page = new ReportExportPage(std::move(services), std::move(texts), std::move(document), pages);
    page->setObjectName(QStringLiteral("Export / E-Mail"));
    page->setAccessibleName(tr("Export / E-Mail"));
    QWidget* replaced = pages->widget(index);
    // Inserting at index pushes the old widget to index + 1, so the new page ends up at index. If
    // index is past the end, widget() gave nullptr and the page is simply added at the end.
    pages->insertWidget(index, page);
    if (replaced) {
        pages->removeWidget(replaced);
        // deleteLater leaves the actual deletion to the event loop.
        replaced->deleteLater();
    }
    return page;
}
