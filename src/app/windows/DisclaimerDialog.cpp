/*
 * Shows the beta terms modally and records whether they were accepted. Accept closes through
 * accept(). Do Not Accept, Escape and closing the frame all end in reject(), which clears
 * Terms_Accepted. Whatever the way out, done() writes the startup box under the path that
 * showEvent() sets on the settings. ShowAtStartup() reads the same value from a copy of the
 * settings. The feedback link's mail address is rebuilt at each showing.
 */
#include "app/windows/DisclaimerDialog.h"

#include "app/ProgramVersion.h"
#include "datamodel/SettingsSection.h"
#include "platform/windows/DialogFrame.h"
#include "platform/windows/LinkLabel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Path, section and value name are shared by ShowAtStartup() and the write in done(). They must
// stay in step, or the stored choice is not read back.
const QString SetupKey = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
const QString Section = QStringLiteral("PRG");
const QString ShowValue = QStringLiteral("ShowDisclaimer");

// One entry per memo line; the empty entries become blank lines.
const char* const TermsLines[] = {
    "The software you are about to use is a beta release version. A beta version may not include all of its",
    "listed features and may include some minor issues and bugs.",
    "",
    "Comments, Suggestions and Bug reports may be submitted during the beta release period by clicking",
    "on the link located under the 'red' Beta Label in the main welcome screen (see screenshot below).",
    "",
    "This software includes an automatic update function that allows users to download new beta releases",
    "automatically. Make sure you have the latest release before submitting a report. Thank you for ",
    "participating in our beta test program.",
    "",
    "Click 'Accept' button to continue or 'Do Not Accept' to close this program.",
    "",
    "Note: Software is subject to change without notice",
};

} // namespace

DisclaimerDialog::DisclaimerDialog(SettingsSection& settings, DocumentOpener& opener, QWidget* parent)
    : QDialog(parent, DialogFrame), settings_(settings) // closing it is "Do Not Accept", as Escape is
{
    setObjectName(QStringLiteral("DisclaimerInformation"));
    setWindowTitle(QStringLiteral("Disclaimer"));
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("Important Information"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    QStringList lines;
    for (const char* line : TermsLines)
        lines << QString::fromUtf8(line);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    // The terms keep their own line breaks: the memo is as wide as the longest line.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With wrapping off, the minimum width is built so that each line fits. It is the widest
    // line's pixel advance, plus the frame on both sides, the document margin on both sides and 24
    // pixels more.
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, memo->fontMetrics().horizontalAdvance(line));
    memo->setMinimumWidth(widest + 2 * memo->frameWidth() + 2 * int(memo->document()->documentMargin()) + 24);
    // Room for the line count plus two: the 13 entries get the height of 15 lines.
    memo->setMinimumHeight(memo->fontMetrics().lineSpacing() * (static_cast<int>(lines.size()) + 2));

    auto* needs =
        new QLabel(QStringLiteral("Requires internet connection and a valid e-mail account."), this);
    auto* click = new QLabel(QStringLiteral("Click link to submit report."), this);
    FeedbackLink1 = new LinkLabel(QStringLiteral("Submit Comments, Suggestions or Bugs"), this);
    FeedbackLink1->setObjectName(QStringLiteral("FeedbackLink1"));
    FeedbackLink1->setToolTip(QStringLiteral("Click here to e-mail comments, suggestions or bugs"));
    FeedbackLink1->setOpener(&opener);

    // showEvent() sets it checked at every showing. It is stored by done(), so unchecking it keeps
    // the dialog from showing at the next start.
    ShowDialog = new QCheckBox(QStringLiteral("Show information on startup"), this);
    ShowDialog->setObjectName(QStringLiteral("ShowDialog"));
    ShowDialog->setToolTip(QStringLiteral("Check to show dialog next time the program is started."));

    CloseB = new QPushButton(QStringLiteral("&Accept Terms"), this);
    CloseB->setObjectName(QStringLiteral("CloseB"));
    CloseB->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Do Not Accept"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(CloseB, QDialogButtonBox::AcceptRole);
    buttons->addButton(BitBtn1, QDialogButtonBox::RejectRole);
    connect(CloseB, &QPushButton::clicked, this, &QDialog::accept);
    // Do Not Accept goes through this class's reject(), so it clears Terms_Accepted just as Escape
    // does.
    connect(BitBtn1, &QPushButton::clicked, this, &DisclaimerDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(memo, 1);
    layout->addWidget(needs);
    layout->addWidget(click);
    layout->addWidget(FeedbackLink1);
    layout->addWidget(ShowDialog);
    layout->addWidget(buttons);
    // At least 640 by 420 pixels, larger if the layout asks for more.
    resize(QSize(640, 420).expandedTo(sizeHint()));
}

bool DisclaimerDialog::ShowAtStartup(const SettingsSection& settings)
{
    // Works on a copy, so setting Path leaves the caller's settings untouched. A missing value
    // reads as true, so the dialog shows when nothing has been stored yet.
    SettingsSection at(settings);
    at.Path = SetupKey;
    return at.ReadBool(Section, ShowValue, true);
}

QString DisclaimerDialog::FeedbackAddressWithQuery()
{
    return QStringLiteral("mailto:") + FeedbackAddress +
           QStringLiteral("?Subject=Report: Corvanel Version: ") + ProgramVersion +
           QStringLiteral("&Body=Enter your comments, suggestions or bug findings below, thank you for your "
                          "feedback.");
}

void DisclaimerDialog::showEvent(QShowEvent* event)
{
    // done() writes through settings_, so its path must be set before the dialog can close.
    settings_.Path = SetupKey;
    ShowDialog->setChecked(true);
    // Blanks in the query are written as %20 so that the address is a valid one.
    FeedbackLink1->URL = QUrl(FeedbackAddressWithQuery(), QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    // Centred on the screen, not over the main window, which may not have its place yet when the
    // program starts.
    const QScreen* on = parentWidget() ? parentWidget()->screen() : screen();
    if (on) {
        QRect placed = frameGeometry();
        // The frame, border included, is centred on the screen's available area.
        placed.moveCenter(on->availableGeometry().center());
        move(placed.topLeft());
    }
    QDialog::showEvent(event);
}

void DisclaimerDialog::reject()
{
    // Escape is "Do Not Accept": leaving the terms without accepting them never starts the program.
    Terms_Accepted = false;
    QDialog::reject();
}

void DisclaimerDialog::done(int result)
{
    // The box is stored however the dialog closes.
    settings_.WriteBool(Section, ShowValue, ShowDialog->isChecked());
    QDialog::done(result);
}
