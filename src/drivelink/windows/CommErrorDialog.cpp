/*
 * Shows a modal report of a drive-link communication error and turns the user's button into a
 * CommErrorReporter answer. ShowCommError first lets the preferences answer, then prepare stores
 * the message, cause kind and log, and exec shows the dialog. showEvent runs FormShow, which fills
 * the cause, resets the log view and sizes the window. Retry and Ignore set their flags before
 * accept, and every other way out goes through reject, so the flags alone decide the answer once
 * exec returns. The Details button swaps the cause label and the log view, which share one grid
 * cell.
 */
#include "drivelink/windows/CommErrorDialog.h"

#include "drivelink/LinkPreferences.h"
#include "platform/windows/DialogOwner.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The texts break lines with single carriage returns; a label breaks them at line feeds.
QString shown(QString text)
{
    // Each carriage return becomes a line feed, so "a\rb" shows on two lines; a text that already
    // uses "\r\n" gets an empty line between its parts.
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The label is owned by parent, and its object name is set only when one is given.
QLabel* label(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

CommErrorDialog::CommErrorDialog(const LinkPreferences& preferences, QWidget* parent)
    : QDialog(parent), preferences_(preferences)
{
    setObjectName(QStringLiteral("ERRFORM"));
    setWindowTitle(QStringLiteral("Error Detected"));
    setModal(true);

    auto* icon = label(QString(), this, QStringLiteral("WarningIcon"));
    // The warning icon is scaled to the style's message-box icon size.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* heading = label(QStringLiteral("Communication Error"), this, QStringLiteral("Heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is bold and 1.3 times the dialog's point size, e.g. 9 pt becomes 11.7 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);

    ERRMES2 = label(QString(), this, QStringLiteral("ERRMES2"));
    ERRMES2->setWordWrap(true);
    ERRMES2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The message stays selectable by mouse so it can be copied; both texts wrap and keep to the
    // top left of their cells.
    ERRMES2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ERRCAUSE = label(QString(), this, QStringLiteral("ERRCAUSE"));
    ERRCAUSE->setWordWrap(true);
    ERRCAUSE->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The log of the exchange takes the cause's place when asked for. Both keep their room while
    // hidden, so the dialog does not change its size when the user switches between them.
    ERRCAUSE_DETAIL = new QPlainTextEdit(this);
    ERRCAUSE_DETAIL->setObjectName(QStringLiteral("ERRCAUSE_DETAIL"));
    ERRCAUSE_DETAIL->setReadOnly(true);
    ERRCAUSE_DETAIL->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ERRCAUSE_DETAIL->setWordWrapMode(QTextOption::WordWrap);
    ERRCAUSE_DETAIL->setFrameShape(QFrame::StyledPanel);
    ERRCAUSE_DETAIL->hide();
    for (QWidget* w : {static_cast<QWidget*>(ERRCAUSE), static_cast<QWidget*>(ERRCAUSE_DETAIL)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    const QFontMetrics fixed(ERRCAUSE_DETAIL->font());
    // Room for a request and its reply side by side with the cause text, not a whole page.
    const int frame = 2 * ERRCAUSE_DETAIL->frameWidth() + 8;
    // With a '0' advance of 7 px and a frame width of 1, the log gets at least 7 * 48 + 10 = 346
    // px of width, and at most six lines plus 10 px of height.
    ERRCAUSE_DETAIL->setMinimumWidth(fixed.horizontalAdvance(QLatin1Char('0')) * 48 + frame);
    ERRCAUSE_DETAIL->setMaximumHeight(fixed.lineSpacing() * 6 + frame);

    Image2 = new QToolButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    Image2->setText(QStringLiteral("&Details"));
    Image2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Image2->setAutoRaise(true);
    // The button is checked only while the log is shown; Image2Click keeps it so.
    Image2->setCheckable(true);
    Image2->setToolTip(QStringLiteral("Show the bytes sent and received"));

    RetryB = new QPushButton(QStringLiteral("&Retry"), this);
    RetryB->setObjectName(QStringLiteral("RetryB"));
    AbortB = new QPushButton(QStringLiteral("&Abort"), this);
    AbortB->setObjectName(QStringLiteral("AbortB"));
    Ignore = new QPushButton(QStringLiteral("&Ignore"), this);
    Ignore->setObjectName(QStringLiteral("Ignore"));
    // Abort is the default button, so Enter aborts unless another button takes it.
    AbortB->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    // The roles only place the buttons; the clicked connections below close the dialog, not the
    // box's accepted and rejected signals, which are not connected.
    buttons->addButton(RetryB, QDialogButtonBox::AcceptRole);
    buttons->addButton(Ignore, QDialogButtonBox::AcceptRole);
    buttons->addButton(AbortB, QDialogButtonBox::RejectRole);

    auto* causeCell = new QGridLayout;
    causeCell->setContentsMargins(0, 0, 0, 0);
    // The cause label and the log view share cell 0,0, so whichever is visible takes the same
    // room.
    causeCell->addWidget(ERRCAUSE, 0, 0, Qt::AlignTop);
    causeCell->addWidget(ERRCAUSE_DETAIL, 0, 0);

    auto* message = label(QStringLiteral("Error Message:"), this);
    auto* information = label(QStringLiteral("Information:"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(message, 0, 0, Qt::AlignTop);
    grid->addWidget(ERRMES2, 0, 1, Qt::AlignTop);
    grid->addWidget(information, 1, 0, Qt::AlignTop);
    grid->addLayout(causeCell, 1, 1);
    grid->addWidget(Image2, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(heading, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons);

    // Retry and Ignore set their flag before accept, because ShowCommError reads the flags after
    // exec returns; Abort goes through reject.
    connect(RetryB, &QPushButton::clicked, this, [this] {
        Retry_Chosen = true;
        accept();
    });
    connect(AbortB, &QPushButton::clicked, this, &CommErrorDialog::reject);
    connect(Ignore, &QPushButton::clicked, this, [this] {
        Ignore_Chosen = true;
        accept();
    });
    connect(Image2, &QToolButton::clicked, this, &CommErrorDialog::Image2Click);
}

// Clears only the Retry flag; ShowCommError clears Ignore_Chosen before each showing.
void CommErrorDialog::reject()
{
    Retry_Chosen = false;
    QDialog::reject();
}

// Returns IgnoredByPreference without showing anything when the preferences answer; otherwise
// Ignore wins over Retry, and neither flag set means Abort.
CommErrorReporter::Answer CommErrorDialog::ShowCommError(const QString& message, Mode mode, int causeKind,
                                                         const QString& log)
{
    // A dialog closed without a button (or an event loop that is ending) is Abort, whatever the
    // previous error's answer was.
    Retry_Chosen = false;
    Ignore_Chosen = false;
    if (CommErrorAnsweredByPreference(message, mode, preferences_.Ignore_Comm_Errors()))
        return IgnoredByPreference;
    prepare(message, mode, causeKind, log);
    {
        // Over whatever window is in front now (the transfer window, a monitoring window), so that
        // the user can read it and answer it from the keyboard.
        const DialogAboveOwner above(*this);
        exec();
    }
    if (Ignore_Chosen)
        return CommErrorReporter::Ignore;
    return Retry_Chosen ? CommErrorReporter::Retry : CommErrorReporter::Abort;
}

void CommErrorDialog::prepare(const QString& message, Mode mode, int causeKind, const QString& log)
{
    // Any mode other than ErrorMode is a notice: Retry and Ignore are hidden, and Ignore is also
    // disabled, which leaves Abort as the only button.
    const bool notice = mode != ErrorMode;
    RetryB->setVisible(!notice);
    Ignore->setVisible(!notice);
    Ignore->setEnabled(!notice);
    ERRMES2->setText(message);
    // The cause kind and the log are only stored here; FormShow turns them into widget contents
    // when the dialog is shown.
    Cause_Kind = causeKind;
    Exchange_Log = log;
}

void CommErrorDialog::showEvent(QShowEvent* event)
{
    // FormShow runs before the base show handling, and raise and activateWindow run after it, so
    // each showing starts filled and in front.
    FormShow();
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void CommErrorDialog::FormShow()
{
    // Each showing starts with the cause visible and the log hidden and unchecked; with an empty
    // log the Details button is hidden.
    ERRCAUSE_DETAIL->hide();
    ERRCAUSE_DETAIL->setPlainText(shown(Exchange_Log));
    Image2->setChecked(false);
    Image2->setVisible(!Exchange_Log.isEmpty());
    ERRCAUSE->show();
    ERRCAUSE->setText(shown(CommErrorText::Cause(Cause_Kind)));
    // For PortUnavailable, the message given to prepare is replaced by the fixed port-unavailable
    // text.
    if (Cause_Kind == PortUnavailable)
        ERRMES2->setText(CommErrorText::PortUnavailableMessage());
    // Wrapped texts need more height at the width the dialog opens with; it then keeps that size
    // whichever of cause and log is shown.
    if (QLayout* l = layout())
        l->activate();
    // The height only grows: a window 200 px tall whose texts need 260 px at its width becomes 260
    // px, while one whose texts need 150 px stays at 200 px.
    resize(width(), std::max(height(), heightForWidth(width())));
    AbortB->setFocus();
}

void CommErrorDialog::Image2Click()
{
    // showLog is true while the cause is visible, so each click swaps to the other view. The
    // checked state is set to match the view now shown, and with an empty log it stays unchecked
    // and nothing else changes.
    const bool showLog = !ERRCAUSE->isHidden();
    Image2->setChecked(showLog && !Exchange_Log.isEmpty());
    if (Exchange_Log.isEmpty())
        return;
    ERRCAUSE->setVisible(!showLog);
    ERRCAUSE_DETAIL->setVisible(showLog);
}
