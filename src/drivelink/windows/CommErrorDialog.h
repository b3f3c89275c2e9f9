#pragma once

#include "drivelink/CommError.h"

#include <QDialog>

class LinkPreferences;

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "Error Detected": tells what went wrong on the drive link, why it may have happened, and on
// request the bytes of the failed exchange. In its error mode the user retries, aborts or ignores;
// in its notice mode it only reports.
class CommErrorDialog : public QDialog, public CommErrorReporter
{
    Q_OBJECT
public:
    explicit CommErrorDialog(const LinkPreferences& preferences, QWidget* parent = nullptr);

    Answer ShowCommError(const QString& message, Mode mode, int causeKind, const QString& log) override;

    bool Retry_Chosen = false;
    bool Ignore_Chosen = false;
    int Cause_Kind = 0;
    QString Exchange_Log;

    // Fills the dialog for a showing without showing it: the buttons of the mode, the message, the
    // cause and the log.
    void prepare(const QString& message, Mode mode, int causeKind, const QString& log);

    // Any close other than Retry or Ignore (Abort, Escape, the window frame) is an abort.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Image2Click();

    const LinkPreferences& preferences_;
    QLabel* ERRMES2;
    QLabel* ERRCAUSE;
    QPlainTextEdit* ERRCAUSE_DETAIL;
    QToolButton* Image2;
    QPushButton* RetryB;
    QPushButton* AbortB;
    QPushButton* Ignore;
};
