/*
 * Builds the about dialog: a bold title, the version line, a combo of the database lines passed
 * in, and a link to the maker's site opened through the given opener. The revision button only
 * emits revisionHistoryRequested; the caller decides what it opens.
 */
#include "app/windows/AboutDialog.h"

#include "app/ProgramVersion.h"
#include "platform/windows/LinkLabel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const QStringList& databases, DocumentOpener& opener, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About..."));

    auto* title = new QLabel(ProgramTitle, this);
    QFont big = title->font();
    big.setBold(true);
    // The title font is one and a half times the dialog's default point size.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    RevisionBox = new QComboBox(this);
    RevisionBox->setObjectName(QStringLiteral("RevisionBox"));
    // The combo only lists the lines; nothing here reacts to a choice in it.
    RevisionBox->addItems(databases);
    RevisionBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    WebLink = new LinkLabel(MakerWebAddress, this);
    WebLink->setObjectName(QStringLiteral("WebLink"));
    WebLink->URL = MakerWebAddress;
    WebLink->setOpener(&opener);
    WebLink->setToolTip(QStringLiteral("Click here to visit our website"));

    RevisionButton = new QPushButton(QStringLiteral("&Revision History"), this);
    RevisionButton->setObjectName(QStringLiteral("RevisionButton"));
    RevisionButton->setToolTip(QStringLiteral("View Revision History"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    // Close is the default button, so Enter closes the dialog as a reject rather than opening the
    // revision history.
    close->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(RevisionButton, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(RevisionButton, &QPushButton::clicked, this, &AboutDialog::revisionHistoryRequested);

    auto* databasesLabel = new QLabel(QStringLiteral("&Drive databases:"), this);
    // The buddy lets the label's mnemonic move focus to the combo.
    databasesLabel->setBuddy(RevisionBox);
    auto* form = new QFormLayout;
    form->addRow(databasesLabel, RevisionBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(VersionLabel);
    layout->addLayout(form);
    layout->addWidget(WebLink);
    layout->addStretch();
    layout->addWidget(buttons);
}

void AboutDialog::showEvent(QShowEvent* event)
{
    // Set at every showing. The title replaces the one set in the constructor, and the combo
    // returns to its first line. On an empty list there is no index to set.
    VersionLabel->setText(QStringLiteral("Version ") + ProgramVersion);
    setWindowTitle(QStringLiteral("About Tervane Corvanel Software"));
    if (RevisionBox->count() > 0)
        RevisionBox->setCurrentIndex(0);
    QDialog::showEvent(event);
}
