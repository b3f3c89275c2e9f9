#pragma once

#include "platform/windows/ReportOutput.h"

#include <QWidget>

class QPushButton;
class QStackedWidget;
class ReportMailForm;

// What a panel's report commands say when no project is open.
inline const QString PanelNoProjectText =
    QStringLiteral("There is currently no active project. To start a new project click on New Project");

// The "Export / E-Mail" page of a monitoring window and the report commands behind it: preview,
// print, the eight formats and an e-mail with the report as a PDF (see ReportOutput).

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
    using DocumentSource = ReportOutput::DocumentSource;

    ReportExportPage(ReportOutputServices services, Texts texts, DocumentSource document,
                     QWidget* parent = nullptr);
    ~ReportExportPage() override;

    // Makes the page and puts it at position index of a window's pages, in place of what stood
    // there (a placeholder or the page made before); the prompter defaults to the window's.
    static ReportExportPage* Install(QStackedWidget* pages, int index, ReportOutputServices services,
                                     Prompter& windowPrompter, Texts texts, DocumentSource document);

    void PreviewClick();
    void PrintClick();
    void exportReport(ReportFormat format);
    void CreateMailClick();

    QPushButton* backButton() const { return back_; }

signals:
    void backRequested();

private:
    std::unique_ptr<PreparedReport> prepare();

    ReportOutput output_;
    Texts texts_;
    DocumentSource document_;
    ReportMailForm* mail_ = nullptr;
    QPushButton* back_ = nullptr;
};
