/*
 * Builds a three-tab panel whose pages all feed one ReportOutput. Each report command checks with
 * the host that a project is active, asks the host for a report source, turns it into a document
 * with PrmReportBeforePrint and passes the prepared report to output_ for preview, print, export
 * or e-mail. The Services bundle is moved into services_ before output_ is built from its members,
 * which relies on services_ being declared before output_. The panel's height follows the current
 * tab, so every tab change makes the layout ask for the size hint again.
 */
#include "app/windows/ParameterReportPanel.h"

#include "app/ParameterReportHost.h"
#include "platform/Prompter.h"
#include "platform/windows/ReportMailForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Pixel floors for the panel height: CompactHeight for the Overview and Export tabs, MailHeight
// for the E-Mail tab; sizeHint grows past either when the page needs more.
constexpr int CompactHeight = 115;
constexpr int MailHeight = 289;

// Creates a push button owned by parent with the given object name; the caller places it in a
// layout.
QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

ParameterReportPanel::ParameterReportPanel(Services services, QWidget* parent)
    : QTabWidget(parent), services_(std::move(services)),
      output_({&services_.prompter, &services_.mail, services_.programFolder, services_.tempFolder,
               services_.chooseFile, services_.preview, services_.print, services_.folders})
{
    setObjectName(QStringLiteral("ReportSelection"));

    // The order of these calls fixes the tab indices at 0, 1 and 2, which sizeHint and the
    // header's tab-switch commands rely on.
    addTab(overviewPage(), QStringLiteral("Overview"));
    addTab(exportPage(), QStringLiteral("Export"));
    addTab(emailPage(), QStringLiteral("E-Mail"));
    // A fixed vertical policy makes the enclosing layout use exactly the sizeHint height, so the
    // panel grows and shrinks with the current tab.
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
    // Editing is passed straight to the host, with no active-project check here.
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
    // The callback sends the chosen format to exportReport, which does the project check and the
    // preparation.
    AddReportFormatButtons(row, page, [this](ReportFormat format) { exportReport(format); });
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* ParameterReportPanel::emailPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // mail_ is set only here; clear_email_form and CreateMailClick dereference it, and the
    // constructor always builds this page first.
    mail_ = new ReportMailForm(
        {QStringLiteral("EmailFormAddr"), QStringLiteral("EmailSubject"), QStringLiteral("EmailBody")},
        QStringLiteral("Click on create e-mail to send parameter overview as a PDF attachment to recipient."),
        page);
    connect(mail_->createButton(), &QPushButton::clicked, this, &ParameterReportPanel::CreateMailClick);
    layout->addWidget(mail_);
    return page;
}

QSize ParameterReportPanel::sizeHint() const
{
    // Compact over the grid; taller while the e-mail form is shown; never clipping the shown page.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Example: a 25 px tab bar, a 60 px page and a 2 px frame on each side give 89, below 115, so
    // the Overview tab stays at 115; a 300 px mail page gives 329, above 289, so 329 is used.
    const int page = currentWidget() ? currentWidget()->minimumSizeHint().height() : 0;
    const int wanted = currentIndex() == 2 ? MailHeight : CompactHeight;
    return {QTabWidget::sizeHint().width(), std::max(wanted, tabBar()->sizeHint().height() + page + frame)};
}

QSize ParameterReportPanel::minimumSizeHint() const
{
    // Tying the minimum height to the size-hint height stops the layout from squeezing the current
    // page.
    return {QTabWidget::minimumSizeHint().width(), sizeHint().height()};
}

void ParameterReportPanel::ReportSelectionChange()
{
    // Makes the parent layout read sizeHint again, which now depends on the new tab.
    updateGeometry();
}

void ParameterReportPanel::clear_email_form()
{
    mail_->clear();
}

// Returns true after telling the user, so callers only need to return.
bool ParameterReportPanel::noProjectActive()
{
    if (services_.host.isProjectActive())
        return false;
    services_.prompter.information(QStringLiteral("There is currently no project active!"));
    return true;
}

std::unique_ptr<PreparedReport> ParameterReportPanel::prepare()
{
    // An empty source gets the same message and gives nullptr, so the callers' if (auto report =
    // ...) skips the output step.
    const std::optional<ParameterReportSource> source = services_.host.reportSource();
    if (!source) {
        services_.prompter.information(QStringLiteral("There is currently no project active!"));
        return nullptr;
    }
    // The lambda holds source by reference, so it must not be kept beyond this call.
    return output_.prepare(
        [&source] { return std::optional<ReportDocument>(PrmReportBeforePrint(*source)); });
}

void ParameterReportPanel::Preview_reportClick()
{
    if (noProjectActive())
        return;
    if (auto report = prepare())
        output_.preview(this, *report);
}

void ParameterReportPanel::print_reportClick()
{
    if (noProjectActive())
        return;
    if (auto report = prepare())
        output_.print(this, *report);
}

void ParameterReportPanel::exportReport(ReportFormat format)
{
    if (noProjectActive())
        return;
    if (auto report = prepare())
        output_.exportReport(this, *report, format, QLatin1String(ParameterReportFileName));
}

void ParameterReportPanel::CreateMailClick()
{
    if (noProjectActive())
        return;
    // Unlike the other commands, no report is prepared here: createMail gets prepare as a
    // callback, so it must also handle prepare returning nullptr.
    output_.createMail(*mail_, QLatin1String(ParameterReportFileName), [this] { return prepare(); });
}
