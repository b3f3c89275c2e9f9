/*
 * Checks the recorder's report output: preview, print, the eight file formats and the mail form. A
 * fixture builds the window over an open project and passes it report services whose file, preview
 * and print hooks are scripted and counted, plus a fake mail sender, while the reports themselves
 * are made by the real engine from the layout in the program folder. Message boxes are collected
 * by the prompter, which answers Ok unasked. The tests then check the files, the text extracted
 * from the PDFs, the prompter's boxes and the mail requests.
 */
#include "datamodel/Project.h"
#include "monitoring/windows/TrendRecorderWindow.h"
#include "platform/SettingsBackend.h"
#include "support/ExternalTool.h"
#include "support/FakeMailSender.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The trend recorder over an open project, its report going to the real engine, a fake mail
// sender and scripted file, preview and print choices.
class TrendReport : public ::testing::Test
{
protected:
    // With this set, a box with no queued answer is taken as Ok and still recorded, so the tests
    // count boxes instead of queueing answers.
    TrendReport() { prompter.allowUnqueuedOk = true; }

    // Builds a new window each time it is called; the program folder decides where the report
    // layout is looked for, and an empty folder gives the missing-layout case.
    TrendRecorderWindow& window(const QString& programFolder = QStringLiteral(CORVANEL_PROGRAM_DIR))
    {
        // Angle brackets in the project name check that the name reaches the PDF text unchanged.
        project.Drive_Net.Project_Name = QStringLiteral("Kiln <line 2>");
        project.Drive_Net.User_Name = QStringLiteral("Ann");
        ReportOutputServices out{nullptr, &mail, programFolder, QString(), {}, {}, {}};
        // Records the name the window proposes and answers with whatever `chosen` holds when the
        // export runs.
        out.chooseFile = [this](QWidget*, const QString& proposed, ReportFormat) {
            proposals << QFileInfo(proposed).fileName();
            return chosen;
        };
        out.preview = [this](QWidget*, const PreparedReport& report) { previewed += report.pageCount(); };
        // Returns the error text; an empty string counts as success, and a non-empty one is shown
        // to the user as it is.
        out.print = [this](QWidget*, const PreparedReport&) {
            ++printed;
            return printError;
        };
        window_ = std::make_unique<TrendRecorderWindow>(TrendRecorderServices{project.Drive_Net,
                                                                              project.Current_Drive,
                                                                              projectActive,
                                                                              running,
                                                                              nullptr,
                                                                              nullptr,
                                                                              prompter,
                                                                              settings,
                                                                              temp.path(),
                                                                              {},
                                                                              [] {},
                                                                              nullptr,
                                                                              out});
        return *window_;
    }
    template <typename T> T* find(const char* name) const
    {
        T* w = window_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    Project project;
    bool projectActive = true;
    bool running = false;
    ScriptedPrompter prompter;
    MemorySettingsBackend settings;
    FakeMailSender mail;
    TempFolder temp;
    // Exports are written here, kept apart from the window's own temporary folder, which receives
    // the mail attachment.
    TempFolder out;
    QString chosen;
    QStringList proposals;
    QString printError;
    int previewed = 0;
    int printed = 0;
    std::unique_ptr<TrendRecorderWindow> window_;
};

} // namespace

TEST_F(TrendReport, PreviewPrintAndEveryFormatComeFromTheEngine)
{
    TrendRecorderWindow& w = window();
    // Preview and print each run once through the hooks; preview adds up the page count, and one
    // is expected.
    find<QToolButton>("Preview")->click();
    find<QToolButton>("Print1")->click();
    EXPECT_EQ(previewed, 1);
    EXPECT_EQ(printed, 1);

    const std::pair<const char*, const char*> formats[] = {
        {"PDF", "t.pdf"}, {"XLS", "t.xlsx"}, {"RTF", "t.rtf"}, {"HTML", "t.html"},
        {"JPG", "t.jpg"}, {"GIF", "t.gif"},  {"BMP", "t.bmp"}, {"TIFF", "t.tiff"}};
    // Each format button writes its report to the chosen path; the same proposed name is offered
    // with that format's extension.
    for (const auto& [button, file] : formats) {
        chosen = out.file(QLatin1String(file));
        find<QPushButton>(button)->click();
        EXPECT_TRUE(QFile::exists(chosen)) << file;
    }
    // No boxes are expected so far; if there are any, the first text is printed.
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.texts().front().toStdString();
    EXPECT_EQ(find<QPushButton>("HTML")->text(), QStringLiteral("HTM"));
    EXPECT_EQ(proposals.first(), QStringLiteral("PLOX Project Trend.pdf"));
    EXPECT_EQ(proposals.last(), QStringLiteral("PLOX Project Trend.tiff"));
    const QString text = PdfText(out.file(QStringLiteral("t.pdf")));
    EXPECT_TRUE(text.contains(QLatin1String("Kiln <line 2>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("OFFLINE")));

    // A failed print and a failed export are said, with the reason.
    printError = QStringLiteral("The report could not be printed on \"P1\".");
    w.Print1Click();
    // A folder that does not exist makes the export fail, and the box names the file.
    chosen = out.file(QStringLiteral("missing/folder/t.rtf"));
    find<QPushButton>("RTF")->click();
    // Exactly two boxes: one for the print error, given word for word, and one for the export.
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].text, printError);
    EXPECT_TRUE(prompter.boxes[1].text.contains(QLatin1String("t.rtf")))
        << prompter.boxes[1].text.toStdString();
}

TEST_F(TrendReport, TheMailCarriesTheFormAndAFreshPdf)
{
    window();
    auto* status = find<QLabel>("MAILSTAT");
    auto* create = find<QPushButton>("CreateMail");
    find<QLineEdit>("Addr")->setText(QStringLiteral("service@example.com"));
    find<QLineEdit>("SUBJECT")->setText(QStringLiteral("Kiln trend"));
    find<QPlainTextEdit>("Memo1")->setPlainText(QStringLiteral("See the ramp\nat 10:02"));
    EXPECT_EQ(status->text(), QStringLiteral("-"));

    // Holds the hand-over open, so the in-progress state can be checked before finish().
    mail.answerAtOnce = false;
    create->click();
    EXPECT_EQ(status->text(), QStringLiteral("Opening email program..."));
    // The button stays disabled until the sender finishes.
    EXPECT_FALSE(create->isEnabled());
    ASSERT_EQ(mail.requests.size(), 1u);
    const MailRequest& request = mail.requests[0];
    EXPECT_EQ(request.to, QStringLiteral("service@example.com"));
    EXPECT_EQ(request.subject, QStringLiteral("Kiln trend"));
    EXPECT_EQ(request.body, QStringLiteral("See the ramp\nat 10:02"));
    ASSERT_EQ(request.attachments.size(), 1);
    const QString attachment = request.attachments[0];
    EXPECT_EQ(QFileInfo(attachment).fileName(), QStringLiteral("PLOX Project Trend.pdf"));
    // The PDF is written fresh into the window's temporary folder under the proposed name.
    EXPECT_TRUE(attachment.startsWith(temp.path() + QLatin1Char('/')));
    EXPECT_TRUE(PdfText(attachment).contains(QLatin1String("Kiln <line 2>")));
    mail.finish();
    EXPECT_EQ(status->text(), QStringLiteral("-"));
    EXPECT_TRUE(create->isEnabled());

    // A failing hand-over is said; the form is usable again.
    mail.answerAtOnce = true;
    mail.outcome.result = MailHandOver::Failed;
    create->click();
    ASSERT_EQ(mail.requests.size(), 2u);
    // A second mail writes a new attachment with a different path.
    EXPECT_NE(mail.requests[1].attachments[0], attachment);
    // A failed hand-over gives exactly one box and restores the form.
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Error while trying to send email")});
    EXPECT_EQ(status->text(), QStringLiteral("-"));
    EXPECT_TRUE(create->isEnabled());
}

TEST_F(TrendReport, AMissingLayoutIsSaidAndNothingIsMailed)
{
    TempFolder empty;
    window(empty.path());
    chosen = out.file(QStringLiteral("t.pdf"));
    find<QToolButton>("Preview")->click();
    find<QPushButton>("PDF")->click();
    find<QPushButton>("CreateMail")->click();
    // Preview, PDF export and mail each report the missing layout file by name, and nothing is
    // produced.
    ASSERT_EQ(prompter.boxes.size(), 3u);
    for (const auto& box : prompter.boxes)
        EXPECT_TRUE(box.text.contains(QLatin1String("TRENDREPORT_VEX.html"))) << box.text.toStdString();
    EXPECT_EQ(previewed, 0);
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(mail.requests.empty());
    EXPECT_EQ(find<QLabel>("MAILSTAT")->text(), QStringLiteral("-"));
    EXPECT_TRUE(find<QPushButton>("CreateMail")->isEnabled());
}
