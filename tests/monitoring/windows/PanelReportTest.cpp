/*
 * Tests the report commands of the monitor and status panels. Without an active project, every
 * command shows the no-project information box and produces nothing. With a project, preview and
 * print reach the injected callbacks, and the e-mail action switches to the "Export / E-Mail"
 * page. From there, a PDF export writes what the status panel shows and mail attaches the monitor
 * report. The fixture replaces the file chooser, preview and print in ReportOutputServices with
 * lambdas that count calls and record proposed file names.
 */
#include "PanelFixture.h"
#include "datamodel/SettingsSection.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/windows/MonitorPanelDialog.h"
#include "monitoring/windows/ReportExportPage.h"
#include "monitoring/windows/StatusPanelDialog.h"
#include "platform/SettingsBackend.h"
#include "support/ExternalTool.h"
#include "support/FakeMailSender.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Both panels over the fixture's drive, their reports going to the real engine and a fake mail
// sender, with scripted save and preview choices.
class PanelReport : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        project.Drive_Net.Project_Name = QStringLiteral("Kiln line 2");
        // The mail sender is the fake, so mail requests can be inspected; the three trailing
        // members are filled with lambdas just below.
        ReportOutputServices out{nullptr, &mail, QStringLiteral(CORVANEL_PROGRAM_DIR), temp.path(), {},
                                 {},      {}};
        // Records only the proposed file name and returns whatever path the test has put in
        // chosen.
        out.chooseFile = [this](QWidget*, const QString& proposed, ReportFormat) {
            proposals << QFileInfo(proposed).fileName();
            return chosen;
        };
        out.preview = [this](QWidget*, const PreparedReport&) { ++previewed; };
        out.print = [this](QWidget*, const PreparedReport&) {
            ++printed;
            return QString();
        };
        monitor.setReportOutputs(out);
        status.setReportOutputs(out);
        // Demo mode's wait is replaced by a no-op so that toggling demo mode in a test does not
        // pause.
        monitor.core().demoWait = [] {};
    }
    void TearDown() override
    {
        monitor.hide();
        status.hide();
    }
    // The page currently shown by the panel's first stacked widget; tests compare its object name
    // with "Export / E-Mail".
    static QWidget* shownPage(QDialog& panel) { return panel.findChild<QStackedWidget*>()->currentWidget(); }

    MemorySettingsBackend backend;
    SettingsSection reg{backend};
    MeterScaling scaling;
    // Members initialise in declaration order, so reg, scaling and the fixture's series already
    // exist when the dialogs are built from them.
    MonitorPanelDialog monitor{project, reader, prompter, scaling, reg, series};
    StatusPanelDialog status{project, reader, prompter, series};
    FakeMailSender mail;
    TempFolder temp;
    TempFolder out;
    QString chosen;
    QStringList proposals;
    int previewed = 0;
    int printed = 0;
};

} // namespace

TEST_F(PanelReport, EveryReportCommandWantsAnOpenProject)
{
    project.Project_Active = false;
    for (QDialog* panel : std::initializer_list<QDialog*>{&monitor, &status}) {
        // Six commands on each of the two panels make twelve prompts, all carrying the same
        // no-project text.
        for (const char* action : {"Preview", "print1", "Export1", "EMail1", "MenuPreview", "MenuPrint"})
            panel->findChild<QAction*>(QLatin1String(action))->trigger();
        EXPECT_NE(shownPage(*panel)->objectName(), QStringLiteral("Export / E-Mail"));
    }
    EXPECT_EQ(prompter.texts(),
              std::vector<QString>(
                  12, QStringLiteral("There is currently no active project. To start a new project "
                                     "click on New Project")));
    for (const auto& box : prompter.boxes)
        EXPECT_EQ(box.kind, Prompter::Kind::Information);
    EXPECT_EQ(previewed + printed, 0);

    // A project closed while the export page is up: the page's commands say so too.
    status.reportPage()->exportReport(ReportFormat::Pdf);
    status.reportPage()->CreateMailClick();
    EXPECT_EQ(prompter.boxes.size(), 14u);
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_TRUE(mail.requests.empty());
    // The CreateMail button stays enabled after being refused.
    EXPECT_TRUE(status.reportPage()->findChild<QPushButton*>(QStringLiteral("CreateMail"))->isEnabled());
}

TEST_F(PanelReport, EachPanelReportsWhatItShows)
{
    record().Status_Monitor = {8, 8, 8, 8, -1, -1}; // each lamp the report prints has a monitor
    monitor.show();
    status.show();
    QApplication::processEvents();
    for (QDialog* panel : std::initializer_list<QDialog*>{&monitor, &status}) {
        panel->findChild<QAction*>(QStringLiteral("Preview"))->trigger();
        panel->findChild<QAction*>(QStringLiteral("print1"))->trigger();
        panel->findChild<QAction*>(QStringLiteral("EMail1"))->trigger();
        EXPECT_EQ(shownPage(*panel)->objectName(), QStringLiteral("Export / E-Mail"));
    }
    // One preview and one print from each of the two panels.
    EXPECT_EQ(previewed, 2);
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(monitor.reportPage()->backButton()->text(), QStringLiteral("Monitor"));
    EXPECT_EQ(status.reportPage()->backButton()->text(), QStringLiteral("Status Panel"));
    // The back button leaves the export page and returns to the panel's own page.
    monitor.reportPage()->backButton()->click();
    EXPECT_NE(shownPage(monitor)->objectName(), QStringLiteral("Export / E-Mail"));

    // The PDF button saves to this path through the chooser lambda.
    chosen = out.file(QStringLiteral("status.pdf"));
    status.reportPage()->findChild<QPushButton*>(QStringLiteral("PDF"))->click();
    const QString text = PdfText(chosen);
    for (const char* expected : {"Status Report", "Kiln line 2", "TVC 5.5kW, 400V, A", "Input Terminal S1",
                                 "Output Terminal M1", "U2-02 Previous Fault"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // Never started: the four lamps, both I/O lamps and both fault rows' code and name print unknown,
    // none as off or as no fault.
    EXPECT_EQ(text.count(QLatin1Char('?')), 4 + 2 + 2 * 2) << text.toStdString();
    // A single proposal shows the chooser ran once, offering a name built from the report kind.
    EXPECT_EQ(proposals, QStringList{QStringLiteral("PLOX Project Status.pdf")});

    // Demo mode is switched on before mailing, so the attached monitor report is expected to carry
    // "DEMO MODE".
    monitor.DemoModeClick();
    monitor.reportPage()->CreateMailClick();
    ASSERT_EQ(mail.requests.size(), 1u);
    const QString attachment = mail.requests[0].attachments.value(0);
    EXPECT_EQ(QFileInfo(attachment).fileName(), QStringLiteral("PLOX Project Monitor.pdf"));
    EXPECT_TRUE(PdfText(attachment).contains(QLatin1String("DEMO MODE")));
    // No box at all may appear during these commands; on failure the first prompt's text is
    // printed.
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().front().toStdString();
}
