/*
 * Tests the parameter report panel. Every command refuses without an active project, and each
 * export format is read back by an outside reader. Existing files are replaced only after
 * confirmation, and a missing layout, mail hand-over, the tabs and fit at usual font sizes are
 * also checked. FakeProject feeds a small drive record through the host interface. The fixture
 * builds the panel with services whose file chooser, preview and print callbacks record what they
 * receive instead of opening windows. Each test sets chosen before a command to decide where the
 * export goes.
 */
#include "app/windows/ParameterReportPanel.h"

#include "app/ParameterReportHost.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/SeriesCatalogue.h"
#include "support/ExternalTool.h"
#include "support/FakeMailSender.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"
#include "support/WindowLook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A project with one drive of three printable parameters in two sub-groups.
class FakeProject : public ParameterReportHost
{
public:
    // Two groups and three parameters: the first two sit in sub-group 1 and the third in sub-group
    // 2.
    FakeProject()
    {
        drive.Control_Method_Index = 1;
        drive.Model_Index = 1;
        drive.Version_Index = 1;
        drive.Groups.add()->Name = QStringLiteral("A1 Initialization");
        drive.Groups.add()->Name = QStringLiteral("B1 Operation Mode");
        add(QStringLiteral("A1-01"), QStringLiteral("Access Level"), 1, 2, QString());
        add(QStringLiteral("A1-02"), QStringLiteral("Control Method"), 1, 0, QString());
        add(QStringLiteral("B1-04"), QStringLiteral("Max Output Frequency"), 2, 600, QStringLiteral("Hz"));
        // Parameters are indexed from 1, so this is the third added, B1-04. Its stored 600 with
        // one digit and coefficient 0.1 is what the exports must show as 60.0 Hz (600 × 0.1 =
        // 60.0, one decimal).
        drive.Parameters[3].UnitDigit.Initialise(1);
        drive.Parameters[3].UnitCoef.Initialise(0.1);
        series.SeriesName = QStringLiteral("TVC");
        series.Models.add()->Model_Text = QStringLiteral("0.75kW, 400V, IP20");
        series.Versions.add()->Version_Text = QStringLiteral("1.02");
    }

    bool isProjectActive() const override { return active; }
    // Gives no source while inactive, matching isProjectActive.
    std::optional<ParameterReportSource> reportSource() const override
    {
        if (!active)
            return std::nullopt;
        // The title keeps angle brackets so the PDF and HTML checks can see them survive as text.
        // The notes are RTF with a bold group, which the PDF check expects as plain words with no
        // markup.
        return ParameterReportSource{
            drive, &series, QStringLiteral("Conveyor <Line 4>"), QStringLiteral("Ann Smith"),
            QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Commissioned after the {\\b gearbox} "
                           "change\\par}")};
    }
    // Counts calls so the EditParameter button test can see the panel forwards the request to its
    // host.
    void editSelectedParameter() override { ++edits; }

    bool active = true;
    int edits = 0;
    Drive_Prm_Array drive;
    Drive_Series_Rec series;

private:
    // Appends one displayed parameter in the given sub-group. Digit 0 and coefficient 1 make the
    // value print as given unless the caller overrides them afterwards.
    void add(const QString& constant, const QString& name, int subGroup, int value, const QString& unit)
    {
        PRM_Rec* p = drive.Parameters.add();
        p->Constant = constant;
        p->ParamName = name;
        p->In_Groups = true;
        p->TreeSubGroupIndex = subGroup;
        p->Dispflg = 1;
        p->DISP.Initialise(1);
        p->ControlDisp = QStringLiteral("1");
        p->VAL.Initialise(value);
        p->UnitDigit.Initialise(0);
        p->UnitCoef.Initialise(1.0);
        p->UnitName.Initialise(unit);
    }
};

class ParameterReportPanelTest : public ::testing::Test
{
protected:
    ParameterReportPanelTest() { prompter.allowUnqueuedOk = true; }

    // Builds a fresh panel on each call, replacing any earlier one in panel_. The services are the
    // fake project as host, the prompter, the fake mail sender, the program folder holding the
    // report layouts, and the temp folder, where mail attachments are expected.
    // AMissingLayoutNamesTheFile passes an empty folder instead.
    ParameterReportPanel& panel(const QString& programFolder = QStringLiteral(CORVANEL_PROGRAM_DIR))
    {
        ParameterReportPanel::Services services{project,     prompter, mail, programFolder,
                                                temp.path(), {},       {},   {}};
        // Records the proposed file name and returns chosen; an empty chosen acts as the user's
        // cancel.
        services.chooseFile = [this](QWidget*, const QString& proposed, ReportFormat) {
            proposals << QFileInfo(proposed).fileName();
            return chosen;
        };
        // Stores the prepared report's page count instead of showing a window, so a nonzero value
        // shows a report was prepared.
        services.preview = [this](QWidget*, const PreparedReport& report) { previewed = report.pageCount(); };
        // Counts prints and returns an empty message; the format test later expects no error box
        // at all.
        services.print = [this](QWidget*, const PreparedReport&) {
            ++printed;
            return QString();
        };
        panel_ = std::make_unique<ParameterReportPanel>(services);
        return *panel_;
    }

    FakeProject project;
    ScriptedPrompter prompter;
    FakeMailSender mail;
    TempFolder temp;
    TempFolder out;
    QString chosen;
    QStringList proposals;
    int previewed = 0;
    int printed = 0;
    std::unique_ptr<ParameterReportPanel> panel_;
};

// Gives an empty string when the file cannot be opened, so a missing file and an empty one read
// alike.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST_F(ParameterReportPanelTest, EveryCommandNeedsAnOpenProject)
{
    // All eleven commands (preview, print, eight exports and mail) must each show one information
    // box with the same text and do nothing else.
    project.active = false;
    ParameterReportPanel& p = panel();
    const std::vector<std::function<void()>> commands = {[&] { p.Preview_reportClick(); },
                                                         [&] { p.print_reportClick(); },
                                                         [&] { p.PDFClick(); },
                                                         [&] { p.XLSClick(); },
                                                         [&] { p.RTFClick(); },
                                                         [&] { p.HTMLClick(); },
                                                         [&] { p.JPGClick(); },
                                                         [&] { p.GIFClick(); },
                                                         [&] { p.BMPClick(); },
                                                         [&] { p.TIFFClick(); },
                                                         [&] { p.CreateMailClick(); }};
    for (const auto& command : commands)
        command();
    EXPECT_EQ(prompter.texts(),
              std::vector<QString>(commands.size(), QStringLiteral("There is currently no project active!")));
    for (const auto& box : prompter.boxes)
        EXPECT_EQ(box.kind, Prompter::Kind::Information);
    EXPECT_TRUE(proposals.isEmpty());
    EXPECT_TRUE(mail.requests.empty());
    EXPECT_EQ(previewed + printed, 0);
    // The mail button stays enabled after a refusal, leaving the panel usable.
    EXPECT_TRUE(p.findChild<QPushButton*>(QStringLiteral("CreateMail"))->isEnabled());
}

TEST_F(ParameterReportPanelTest, EveryFormatIsReadBackByAnIndependentReader)
{
    ParameterReportPanel& p = panel();
    // Preview and print run first, through the recording callbacks, before any file is written.
    p.Preview_reportClick();
    p.print_reportClick();
    EXPECT_EQ(previewed, 1);
    EXPECT_EQ(printed, 1);

    struct Case
    {
        void (ParameterReportPanel::*command)();
        QString file;
        std::function<void(const QString& path)> check;
    };
    // Each image export must decode as the named format at 1240 by 1754 pixels, the same for all
    // four formats.
    const auto images = [](const QString& format) {
        return [format](const QString& path) {
            EXPECT_EQ(DecodedImage(path), format + QStringLiteral(" 1240 1754"));
        };
    };
    const Case cases[] = {
        {&ParameterReportPanel::PDFClick, "r.pdf",
         [](const QString& path) {
             const QString text = PdfText(path);
             for (const char* expected :
                  {"Parameter Settings (Program)", "A1-01 Access Level", "B1 Operation Mode", "60.0 Hz",
                   "Commissioned after the gearbox change", "Conveyor <Line 4>", "TVC 0.75kW, 400V, IP20",
                   "Page 1 of 1"})
                 EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n"
                                                                     << text.toStdString();
             EXPECT_FALSE(text.contains(QLatin1String("<b>")));
             EXPECT_FALSE(text.contains(QLatin1String("Setting (Drive)"))); // hidden comparison columns
         }},
        {&ParameterReportPanel::XLSClick, "r.xlsx",
         [](const QString& path) {
             const QString csv = RunTool(QStringLiteral("xlsx2csv"), {path}).output;
             // The heading must come before its first row, and that row before the last parameter,
             // so the sheet keeps tree order. The value 2 shows digit 0 printing the value
             // unscaled.
             const qsizetype heading = csv.indexOf(QLatin1String("A1 Initialization"));
             const qsizetype row = csv.indexOf(QLatin1String("A1-01 Access Level,2,"));
             const qsizetype last = csv.indexOf(QLatin1String("B1-04 Max Output Frequency,60.0 Hz,"));
             EXPECT_TRUE(heading >= 0 && heading < row && row < last) << csv.toStdString();
             EXPECT_TRUE(csv.contains(QLatin1String("Parameter Settings (Program)")));
             EXPECT_TRUE(csv.contains(QLatin1String("Ann Smith")));
         }},
        {&ParameterReportPanel::RTFClick, "r.rtf",
         [](const QString& path) {
             const ToolResult r = RunTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
             EXPECT_EQ(r.exitCode, 0);
             for (const char* expected : {"Parameter Settings (Program)", "A1-02 Control Method", "60.0 Hz",
                                          "Conveyor <Line 4>", "gearbox"})
                 EXPECT_TRUE(r.output.contains(QLatin1String(expected)))
                     << expected << r.output.toStdString();
         }},
        {&ParameterReportPanel::HTMLClick, "r.html",
         [](const QString& path) {
             // The Python parser keeps a stack of open tags, skipping void elements, and fails on
             // any mismatched or unclosed tag. It prints the h1 text first and then all text, so
             // the output's first line is the title.
             const ToolResult r = RunTool(
                 QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral(
                      "import sys, html.parser\n"
                      "class P(html.parser.HTMLParser):\n"
                      "    def __init__(s):\n        super().__init__(); s.stack=[]; s.h1=''; s.text=''\n"
                      "    def handle_starttag(s, t, a):\n"
                      "        if t not in ('br','img','meta','col','hr'): s.stack.append(t)\n"
                      "    def handle_startendtag(s, t, a):\n        pass\n"
                      "    def handle_endtag(s, t):\n"
                      "        assert s.stack and s.stack.pop() == t, t\n"
                      "    def handle_data(s, d):\n"
                      "        s.text += d\n"
                      "        if s.stack and s.stack[-1] == 'h1': s.h1 += d\n"
                      "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
                      "assert not p.stack, p.stack\n"
                      "print(p.h1); print(p.text)"),
                  path});
             EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
             EXPECT_TRUE(r.output.startsWith(QLatin1String("Parameter Settings (Program)\n")))
                 << r.output.toStdString();
             EXPECT_TRUE(r.output.contains(QLatin1String("Conveyor <Line 4>")));
             EXPECT_TRUE(r.output.contains(QLatin1String("B1-04 Max Output Frequency")));
             EXPECT_FALSE(r.output.contains(QLatin1String("Page 1")));
         }},
        {&ParameterReportPanel::JPGClick, "r.jpg", images(QStringLiteral("JPEG"))},
        {&ParameterReportPanel::GIFClick, "r.gif", images(QStringLiteral("GIF"))},
        {&ParameterReportPanel::BMPClick, "r.bmp", images(QStringLiteral("BMP"))},
        {&ParameterReportPanel::TIFFClick, "r.tiff", images(QStringLiteral("TIFF"))},
    };
    // Each case sets the target file, runs the export through its member pointer, checks that the
    // file exists and reads it back.
    for (const Case& c : cases) {
        chosen = out.file(c.file);
        (p.*c.command)();
        ASSERT_TRUE(QFile::exists(chosen)) << c.file.toStdString();
        c.check(chosen);
    }
    // No box may appear across the whole run; if one did, the message shows the first text.
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().front().toStdString();
    // The proposed name is the same base name with each format's extension; the first and last
    // cases are checked.
    EXPECT_EQ(proposals.first(), QStringLiteral("PLOX Project Parameters.pdf"));
    EXPECT_EQ(proposals.last(), QStringLiteral("PLOX Project Parameters.tiff"));
}

TEST_F(ParameterReportPanelTest, ExportsAskBeforeReplacingAndReportFailures)
{
    ParameterReportPanel& p = panel();
    // An existing file with known content. Answering No must leave it untouched and raise one
    // confirmation that names it.
    chosen = out.write(QStringLiteral("old.pdf"), "old");
    prompter.answer(Prompter::No);
    p.PDFClick();
    EXPECT_EQ(fileText(chosen), QStringLiteral("old"));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Confirmation);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QLatin1String("old.pdf")));

    // Answering Yes replaces the file with a real PDF.
    prompter.answer(Prompter::Yes);
    p.PDFClick();
    EXPECT_TRUE(fileText(chosen).startsWith(QLatin1String("%PDF")));

    // The user's cancel is no error; a folder that does not exist is.
    chosen.clear();
    // The cancel adds no box, so the count of three is the two confirmations plus the error from
    // the missing folder.
    p.RTFClick();
    chosen = out.file(QStringLiteral("missing/folder/r.rtf"));
    p.RTFClick();
    ASSERT_EQ(prompter.boxes.size(), 3u);
    EXPECT_EQ(prompter.boxes[2].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.boxes[2].text.contains(QLatin1String("r.rtf")))
        << prompter.boxes[2].text.toStdString();
}

TEST_F(ParameterReportPanelTest, AMissingLayoutNamesTheFile)
{
    TempFolder empty;
    // With an empty program folder the layout file is missing. Export, preview and mail must each
    // report its name and produce nothing.
    ParameterReportPanel& p = panel(empty.path());
    chosen = out.file(QStringLiteral("r.pdf"));
    p.PDFClick();
    p.Preview_reportClick();
    p.CreateMailClick();
    ASSERT_EQ(prompter.boxes.size(), 3u);
    for (const auto& box : prompter.boxes)
        EXPECT_TRUE(box.text.contains(QLatin1String("PRMREPORT_VEX.html"))) << box.text.toStdString();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(previewed, 0);
    EXPECT_TRUE(mail.requests.empty());
    EXPECT_TRUE(p.findChild<QPushButton*>(QStringLiteral("CreateMail"))->isEnabled());
}

TEST_F(ParameterReportPanelTest, TheMailCarriesTheFormAndAFreshPdf)
{
    ParameterReportPanel& p = panel();
    auto* status = p.findChild<QLabel*>(QStringLiteral("MAILSTAT"));
    auto* create = p.findChild<QPushButton*>(QStringLiteral("CreateMail"));
    p.findChild<QLineEdit*>(QStringLiteral("EmailFormAddr"))->setText(QStringLiteral("service@example.com"));
    p.findChild<QLineEdit*>(QStringLiteral("EmailSubject"))->setText(QStringLiteral("Drive settings"));
    p.findChild<QPlainTextEdit*>(QStringLiteral("EmailBody"))
        ->setPlainText(QStringLiteral("Hello\nramp=10 s"));
    EXPECT_EQ(status->text(), QStringLiteral("-"));

    // Holding the answer keeps the mail pending, so the busy status and disabled button can be
    // seen until finish is called.
    mail.answerAtOnce = false;
    p.CreateMailClick();
    EXPECT_EQ(status->text(), QStringLiteral("Opening email program..."));
    EXPECT_FALSE(create->isEnabled());
    ASSERT_EQ(mail.requests.size(), 1u);
    const MailRequest& request = mail.requests[0];
    EXPECT_EQ(request.to, QStringLiteral("service@example.com"));
    EXPECT_EQ(request.subject, QStringLiteral("Drive settings"));
    EXPECT_EQ(request.body, QStringLiteral("Hello\nramp=10 s"));
    // One attachment: a PDF in the temp folder under the project's report name, readable as the
    // report.
    ASSERT_EQ(request.attachments.size(), 1);
    const QString first = request.attachments[0];
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("PLOX Project Parameters.pdf"));
    EXPECT_TRUE(first.startsWith(temp.path() + QLatin1Char('/')));
    EXPECT_TRUE(PdfText(first).contains(QLatin1String("Parameter Settings (Program)")));
    mail.finish();
    EXPECT_EQ(status->text(), QStringLiteral("-"));
    EXPECT_TRUE(create->isEnabled());

    // A second mail gets its own attachment; the first stays for the mail program reading it.
    mail.answerAtOnce = true;
    // The second mail fails at once. The panel shows one error text, resets the status and enables
    // the button again. Its attachment path differs, so the first file survives.
    mail.outcome.result = MailHandOver::Failed;
    p.CreateMailClick();
    ASSERT_EQ(mail.requests.size(), 2u);
    EXPECT_NE(mail.requests[1].attachments[0], first);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Error while trying to send email")});
    EXPECT_EQ(status->text(), QStringLiteral("-"));
    EXPECT_TRUE(create->isEnabled());

    // Clearing the form empties address, subject and body.
    p.clear_email_form();
    EXPECT_TRUE(p.findChild<QLineEdit*>(QStringLiteral("EmailFormAddr"))->text().isEmpty());
    EXPECT_TRUE(p.findChild<QLineEdit*>(QStringLiteral("EmailSubject"))->text().isEmpty());
    EXPECT_TRUE(p.findChild<QPlainTextEdit*>(QStringLiteral("EmailBody"))->toPlainText().isEmpty());
}

TEST_F(ParameterReportPanelTest, TabsAndButtons)
{
    ParameterReportPanel& p = panel();
    EXPECT_EQ(p.objectName(), QStringLiteral("ReportSelection"));
    EXPECT_EQ(p.tabText(0), QStringLiteral("Overview"));
    EXPECT_EQ(p.tabText(1), QStringLiteral("Export"));
    EXPECT_EQ(p.tabText(2), QStringLiteral("E-Mail"));
    QStringList exports;
    for (const char* name : {"PDF", "XLS", "RTF", "HTML", "JPG", "GIF", "BMP", "TIFF"})
        exports << p.findChild<QPushButton*>(QLatin1String(name))->text();
    EXPECT_EQ(exports, QStringList({"PDF", "XLS", "RTF", "HTM", "JPG", "GIF", "BMP", "TIFF"}));
    EXPECT_EQ(p.findChild<QPushButton*>(QStringLiteral("Preview_report"))->toolTip(),
              QStringLiteral("Preview parameter overview before printing"));
    EXPECT_EQ(p.findChild<QPushButton*>(QStringLiteral("print_report"))->toolTip(),
              QStringLiteral("Print parameter overview"));
    p.findChild<QPushButton*>(QStringLiteral("EditParameter"))->click();
    EXPECT_EQ(project.edits, 1);

    // The size hint follows the current tab: the E-Mail tab is at least 289 high and taller than
    // the compact export tab, and switching back restores the compact height.
    const int compact = p.sizeHint().height();
    p.EmailReportButtonClick();
    EXPECT_EQ(p.currentIndex(), 2);
    EXPECT_GE(p.sizeHint().height(), 289);
    EXPECT_GT(p.sizeHint().height(), compact);
    p.ExportReportButtonClick();
    EXPECT_EQ(p.currentIndex(), 1);
    EXPECT_EQ(p.sizeHint().height(), compact);
}

TEST_F(ParameterReportPanelTest, EveryPageFitsAtTheUsualFontSizes)
{
    // A fresh panel is built for each point size. Every page is resized to its hint, settled,
    // checked for clipped controls and photographed.
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        ParameterReportPanel& p = panel();
        look::eachPage(p, &p, [&](const QString& page) {
            p.resize(p.sizeHint());
            look::settle(p);
            EXPECT_EQ(look::clippedControls(p), QStringList()) << page.toStdString();
            look::shoot(p, QStringLiteral("ReportSelection-%1pt%2").arg(points).arg(page));
        });
        // Hidden before the next size replaces it in panel_.
        p.hide();
    }
}
