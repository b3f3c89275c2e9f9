#pragma once

#include "platform/ReportDocument.h"
#include "platform/windows/PreparedReport.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class MailSender;
class Prompter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// Where a monitoring window's report goes: the layout folder, the mail, and the desktop's save
// dialog, preview and print dialog (tests replace those three).
struct ReportOutputServices
{
    Prompter* prompter = nullptr;
    MailSender* mail = nullptr;
    QString programFolder; // the layouts
    QString tempFolder;    // e-mail attachments go into fresh folders below it
    // The user's choice from a save dialog; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& proposedPath, ReportFormat format)> chooseFile;
    std::function<void(QWidget* parent, const PreparedReport& report)> preview;
    // The reason when printing failed; empty when it printed or the user cancelled.
    std::function<QString(QWidget* parent, const PreparedReport& report)> print;
};

// The "Export / E-Mail" page of a monitoring window and the report commands behind it: preview,
// print, the eight formats and an e-mail with the report as a PDF. The report is made anew for
// every command from the window's document and the layout read from the program folder.
// What a panel's report commands say when no project is open.
inline const QString PanelNoProjectText =
    QStringLiteral("There is currently no active project. To start a new project click on New Project");

class ReportExportPage : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString prompt;      // "Select format to export trends."
        QString fileName;    // proposed export name and attachment name, without extension
        QString backCaption; // the button back to the window's first page
        QString backHint;
    };
    // The window's report as it stands; nothing when there is none to make (the window has said why).
    using DocumentSource = std::function<std::optional<ReportDocument>()>;

    ReportExportPage(ReportOutputServices services, Texts texts, DocumentSource document,
                     QWidget* parent = nullptr);
    ~ReportExportPage() override;

    // Makes the page and puts it at position index of a window's pages, in place of what stood
    // there (a placeholder or the page made before); the prompter defaults to the window's.
    static ReportExportPage* Install(QStackedWidget* pages, int index, ReportOutputServices services,
                                     Prompter& windowPrompter, Texts texts, DocumentSource document);

    static QString ChooseExportFile(QWidget* parent, const QString& proposedPath, ReportFormat format);
    static void ShowPreview(QWidget* parent, const PreparedReport& report);
    static QString PrintWithDialog(QWidget* parent, const PreparedReport& report);

    void PreviewClick();
    void PrintClick();
    void exportReport(ReportFormat format);
    void CreateMailClick();

    QPushButton* backButton() const { return back_; }

signals:
    void backRequested();

private:
    std::unique_ptr<PreparedReport> prepare();

    ReportOutputServices s_;
    Texts texts_;
    DocumentSource document_;
    QString exportFolder_;
    QLineEdit* to_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QPlainTextEdit* body_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* createMail_ = nullptr;
    QPushButton* back_ = nullptr;
};
