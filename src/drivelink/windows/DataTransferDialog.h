#pragma once

#include "drivelink/TransferStatus.h"

#include <QDialog>

class Prompter;
class QLabel;
class QProgressBar;
class QPushButton;

// "Data Transfer": the progress of a parameter transfer with its "&Abort" button. While a transfer
// shows it, the window is modal to the program, so no second command can start; aborting, by the
// button or by closing the window, asks first. The transfer sees the request after its current
// register request.
class DataTransferDialog : public QDialog, public TransferStatus
{
    Q_OBJECT

public:
    explicit DataTransferDialog(QWidget* owner, Prompter& prompter);

    int Step_Total = 100;
    bool Transfer_Active = false;

    QLabel* Lbl_Status1;
    QProgressBar* ProgressBar1;
    QPushButton* Cancel;

    void StartTransferStatus(int total, const QString& text) override;
    void SetBar(int done) override;
    void HideTransferStatus() override;
    bool Abort_Requested() const override { return abortRequested_; }

    void AbortClick();

    static inline const QString AbortQuestion = QStringLiteral("Abort Data Transmission Operation?");
    static inline const QString AbortedText = QStringLiteral("Data Transmission Operation Aborted!");

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool confirmAbort();
    Prompter& prompter() const { return prompter_; }

    Prompter& prompter_;
    bool abortRequested_ = false;
};
