/*
 * Edits the sample rate in a four-digit field and keeps the resulting value in rate_, which the
 * caller reads through rate() after the dialog closes.
 */
#include "monitoring/windows/SampleRateDialog.h"

#include "monitoring/TrendNumbers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

SampleRateDialog::SampleRateDialog(uint16_t rate, QWidget* parent)
    : QDialog(parent), rate_(rate == 0 ? 1 : rate)
{
    setObjectName(QStringLiteral("TSMP"));
    setWindowTitle(QStringLiteral("Sample Rate"));

    edit_ = new QLineEdit(QString::number(rate_), this);
    edit_->setObjectName(QStringLiteral("SAMPLER"));
    edit_->setMaxLength(4);
    edit_->setToolTip(QStringLiteral("1 out of n Samples is stored"));
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edit_));
    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("&Sample Rate:"), this);
    label->setBuddy(edit_);
    form->addRow(label, edit_);
    auto* note = new QLabel(
        QStringLiteral("Example: Sample rate set to 4 means that 1 out of 4 samples is stored."), this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Accept"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("CtrlOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

void SampleRateDialog::accept()
{
    // Only a parsed value replaces rate_; otherwise the rate the dialog opened with stays.
    if (const std::optional<uint16_t> typed = ParseSampleRate(edit_->text()))
        rate_ = *typed;
    // The edit is rewritten to show the rate that took effect. For example, if the text yields no
    // value and the dialog opened with 4, it shows 4 again.
    edit_->setText(QString::number(rate_));
    QDialog::accept();
}
