/*
 * Shows the progress of a transfer in an application-modal, always-on-top window and turns the
 * user's abort into a flag that the transfer polls through Abort_Requested. StartTransferStatus
 * shows the window and clears the flag, SetBar moves the bar, and HideTransferStatus ends the
 * transfer. While Transfer_Active is set, closing the window and pressing Escape only ask to
 * abort, through confirmAbort.
 */
#include "drivelink/windows/DataTransferDialog.h"

#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DataTransferDialog::DataTransferDialog(QWidget* owner, Prompter& prompter)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      prompter_(prompter)
{
    setObjectName(QStringLiteral("StatusDlg"));
    setWindowTitle(QStringLiteral("Data Transfer"));
    setWindowModality(Qt::ApplicationModal);

    Lbl_Status1 = new QLabel(this);
    Lbl_Status1->setObjectName(QStringLiteral("Lbl_Status1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    Cancel = new QPushButton(QStringLiteral("&Abort"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setDefault(true);
    connect(Cancel, &QPushButton::clicked, this, &DataTransferDialog::AbortClick);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Cancel, QDialogButtonBox::RejectRole);
    buttons->setCenterButtons(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Status1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(buttons);
    // Room for a status text of a usual length; a longer one wraps instead of being cut.
    Lbl_Status1->setWordWrap(true);
    Lbl_Status1->setMinimumWidth(Lbl_Status1->fontMetrics().averageCharWidth() * 56);
}

void DataTransferDialog::StartTransferStatus(int total, const QString& text)
{
    Transfer_Active = true;
    // A total of zero or less keeps the previous Step_Total, which starts at 100.
    if (total > 0)
        Step_Total = total;
    Lbl_Status1->setText(text);
    abortRequested_ = false;
    show();
    raise();
    activateWindow();
}

void DataTransferDialog::SetBar(int done)
{
    // The bar runs from 0 to 100, so its position is worked out from done and Step_Total, not
    // taken from done directly.
    ProgressBar1->setValue(TransferBarPosition(done, Step_Total));
}

void DataTransferDialog::HideTransferStatus()
{
    Transfer_Active = false;
    hide();
}

void DataTransferDialog::showEvent(QShowEvent* event)
{
    abortRequested_ = false;
    QDialog::showEvent(event);
}

bool DataTransferDialog::confirmAbort()
{
    // Once the user has confirmed, later requests return true without asking again; answering
    // Cancel leaves the flag clear.
    if (abortRequested_)
        return true;
    if (prompter().ask(Prompter::Kind::Confirmation, AbortQuestion, Prompter::Yes | Prompter::Cancel) !=
        Prompter::Yes)
        return false;
    abortRequested_ = true;
    return true;
}

void DataTransferDialog::AbortClick()
{
    // The answer is not used here; the transfer sees it through Abort_Requested.
    confirmAbort();
}

void DataTransferDialog::closeEvent(QCloseEvent* event)
{
    // The transfer hides the window when it has stopped; closing only asks it to stop.
    if (Transfer_Active) {
        event->ignore();
        // Only a confirmation given by this close shows the aborted notice; if an abort was
        // already requested, nothing is asked or shown.
        if (!abortRequested_ && confirmAbort())
            prompter().ask(Prompter::Kind::Confirmation, AbortedText, Prompter::Ok);
        return;
    }
    QDialog::closeEvent(event);
}

void DataTransferDialog::reject()
{
    // During a transfer, Escape goes through close and so asks the same question as the window's
    // close; otherwise the dialog closes normally.
    if (Transfer_Active)
        close();
    else
        QDialog::reject();
}
