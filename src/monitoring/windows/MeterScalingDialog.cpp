#include "monitoring/windows/MeterScalingDialog.h"

#include "monitoring/MeterScaling.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

MeterScalingDialog::MeterScalingDialog(MeterScaling& scaling, SettingsSection& settings, QWidget* parent)
    : QDialog(parent), scaling_(scaling), settings_(settings)
{
    setObjectName(QStringLiteral("SCALE"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(tr("Enter maximum value to scale meter."), this));

    auto* form = new QFormLayout;
    maxL_ = new QLineEdit(this);
    maxL_->setObjectName(QStringLiteral("MaxL"));
    maxL_->setMaxLength(8);
    maxL_->setToolTip(tr("Enter maximum level"));
    // Digits with at most one decimal point; every other key is refused as it is typed.
    maxL_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), maxL_));
    maxL_->installEventFilter(this);
    auto* label = new QLabel(tr("Maximum:"), this);
    label->setBuddy(maxL_);
    form->addRow(label, maxL_);
    column->addLayout(form);

    cb1_ = new QCheckBox(tr("Activate scaling"), this);
    cb1_->setObjectName(QStringLiteral("CB1"));
    cb1_->setToolTip(tr("Activate custom scaling"));
    column->addWidget(cb1_);
    column->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* accept = buttons->addButton(tr("&Accept"), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("OKBTN"));
    accept->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CANCEL"));
    connect(accept, &QPushButton::clicked, this, &MeterScalingDialog::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &MeterScalingDialog::BitBtn2Click);
    connect(maxL_, &QLineEdit::editingFinished, this, &MeterScalingDialog::MaxLExit);
    column->addWidget(buttons);
    resize(299, 145);

    // The stored maxima are read once, when the dialog is made at start-up.
    scaling_.load(settings_);
}

MeterScalingDialog::~MeterScalingDialog()
{
    // The field loses its focus while it is destroyed; by then this dialog is no longer one.
    maxL_->removeEventFilter(this);
    disconnect(maxL_, nullptr, this, nullptr);
}

void MeterScalingDialog::FormShow()
{
    const int slot = scaling_.Scale_Signal;
    setWindowTitle(QStringLiteral("Monitor Signal %1 Scaling").arg(slot));
    maxL_->setText(FormatScale(scaling_.maximum(slot)).left(10));
    cb1_->setChecked(scaling_.active(slot));
    maxL_->setFocus();
    maxL_->selectAll();
}

void MeterScalingDialog::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

bool MeterScalingDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == maxL_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter tidies the field and stays in it; only Accept takes the value.
            MaxLKeyPressEnter();
            return true;
        }
    }
    // Losing focus to any other control applies the limits.
    if (watched == maxL_ && event->type() == QEvent::FocusOut)
        MaxLExit();
    return QDialog::eventFilter(watched, event);
}

void MeterScalingDialog::MaxLKeyPressEnter()
{
    maxL_->setText(FormatScale(ParseScaleText(maxL_->text()).value_or(0)));
}

void MeterScalingDialog::MaxLExit()
{
    const QString text = NormalizeScaleText(maxL_->text()).left(10);
    if (text != maxL_->text())
        maxL_->setText(text);
}

void MeterScalingDialog::BitBtn1Click()
{
    // The same limits as leaving the field, whichever way Accept was reached.
    MaxLExit();
    scaling_.accept(settings_, scaling_.Scale_Signal, maxL_->text(), cb1_->isChecked());
    accept();
}

void MeterScalingDialog::BitBtn2Click()
{
    reject();
}
