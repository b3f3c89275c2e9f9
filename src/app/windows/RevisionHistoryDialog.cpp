/*
 * Shows a rich-text file, read from the path given at construction, in a read-only browser.
 * showHistory loads the file first and opens the dialog only if the file opened and the RTF reader
 * accepted it. Both kinds of failure give the same information message.
 */
#include "app/windows/RevisionHistoryDialog.h"

#include "platform/Prompter.h"
#include "platform/RtfReader.h"
#include "platform/windows/RichTextEditing.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

RevisionHistoryDialog::RevisionHistoryDialog(QString file, Prompter& prompter, QWidget* parent)
    : QDialog(parent), file_(std::move(file)), prompter_(prompter)
{
    setObjectName(QStringLiteral("REVHIS1"));
    setWindowTitle(QStringLiteral("Revision History"));
    REVEDIT = new QTextBrowser(this);
    REVEDIT->setObjectName(QStringLiteral("REVEDIT"));
    REVEDIT->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    // Close has the reject role and is connected straight to reject, so Close and Escape end the
    // dialog the same way.
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(REVEDIT, 1);
    layout->addWidget(buttons);
    resize(600, 420);
}

bool RevisionHistoryDialog::load()
{
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter_.information(QStringLiteral("Revision History Unavailable!"));
        return false;
    }
    // The whole file is read at once and parsed in one step.
    const RtfReadResult read = ReadRtf(file.readAll());
    if (read.refused) {
        prompter_.information(QStringLiteral("Revision History Unavailable!"));
        return false;
    }
    // The browser's document is filled from the parsed model.
    SetTextDocument(*REVEDIT->document(), read.document);
    return true;
}

void RevisionHistoryDialog::showHistory()
{
    if (load())
        exec();
}
