#include "drivelink/windows/CommErrorDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The texts break lines with single carriage returns; a label breaks them at line feeds.
QString shown(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QLabel* label(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

} // namespace

CommErrorDialog::CommErrorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ERRFORM"));
    setWindowTitle(QStringLiteral("Error Detected"));
    setModal(true);

    auto* heading = label(QStringLiteral("Communication Error"), this, QStringLiteral("Heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);

    ERRMES2 = label(QString(), this, QStringLiteral("ERRMES2"));
    ERRMES2->setWordWrap(true);
    ERRCAUSE = label(QString(), this, QStringLiteral("ERRCAUSE"));
    ERRCAUSE->setWordWrap(true);
    ERRCAUSE_DETAIL = label(QString(), this, QStringLiteral("ERRCAUSE_DETAIL"));
    ERRCAUSE_DETAIL->setWordWrap(true);
    ERRCAUSE_DETAIL->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ERRCAUSE_DETAIL->hide();

    Image2 = new QToolButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    Image2->setAutoRaise(true);
    Image2->setToolTip(QStringLiteral("Show the bytes sent and received"));

    RetryB = new QPushButton(QStringLiteral("&Retry"), this);
    RetryB->setObjectName(QStringLiteral("RetryB"));
    AbortB = new QPushButton(QStringLiteral("&Abort"), this);
    AbortB->setObjectName(QStringLiteral("AbortB"));
    Ignore = new QPushButton(QStringLiteral("&Ignore"), this);
    Ignore->setObjectName(QStringLiteral("Ignore"));
    for (QPushButton* b : {RetryB, AbortB, Ignore})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Error Message:"), this), 0, 0, Qt::AlignTop);
    grid->addWidget(ERRMES2, 0, 1);
    grid->addWidget(label(QStringLiteral("Information:"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(ERRCAUSE, 1, 1);
    grid->addWidget(ERRCAUSE_DETAIL, 2, 1);
    grid->addWidget(Image2, 1, 2, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RetryB);
    buttons->addWidget(AbortB);
    buttons->addWidget(Ignore);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(460);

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

void CommErrorDialog::reject()
{
    Retry_Chosen = false;
    QDialog::reject();
}

int CommErrorDialog::ShowCommError(const QString& message, int mode, int causeKind, const QString& log)
{
    const bool notice = mode != ErrorMode;
    RetryB->setVisible(!notice);
    Ignore->setVisible(!notice);
    Ignore->setEnabled(!notice);
    Ignore_Chosen = false;
    if (CommErrorAnsweredByPreference(message, mode))
        return IgnoredByPreference;
    ERRMES2->setText(message);
    Cause_Kind = causeKind;
    Exchange_Log = log;
    exec();
    if (Ignore_Chosen)
        return CommErrorReporter::Ignore;
    return Retry_Chosen ? CommErrorReporter::Retry : CommErrorReporter::Abort;
}

void CommErrorDialog::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void CommErrorDialog::FormShow()
{
    ERRCAUSE_DETAIL->hide();
    ERRCAUSE_DETAIL->setText(shown(Exchange_Log));
    ERRCAUSE->show();
    ERRCAUSE->setText(shown(CommErrorText::Cause(Cause_Kind)));
    if (Cause_Kind == PortUnavailable)
        ERRMES2->setText(CommErrorText::PortUnavailableMessage());
    AbortB->setFocus();
}

void CommErrorDialog::Image2Click()
{
    if (Exchange_Log.isEmpty())
        return;
    const bool showLog = ERRCAUSE->isVisible();
    ERRCAUSE->setVisible(!showLog);
    ERRCAUSE_DETAIL->setVisible(showLog);
}
