/*
 * Asks for the factory access code in a masked field and checks it on Ok against the value from
 * the accessValue callback. Only a matching code sets PasswordAccepted and closes the dialog.
 * ShowPasswordDlg() wraps one modal run and returns that flag.
 */
#include "app/windows/FactoryAccessDialog.h"

#include "app/FactoryAccess.h"
#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FactoryAccessDialog::FactoryAccessDialog(FactoryAccessValue accessValue, Prompter& prompter,
                                         std::function<void()> beep, QWidget* parent)
    : QDialog(parent), accessValue_(std::move(accessValue)), prompter_(prompter), beep_(std::move(beep))
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(QStringLiteral("Password"));

    auto* label = new QLabel(QStringLiteral("PASSWORD (case sensitive):"), this);
    label->setObjectName(QStringLiteral("Label1"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    // Input is capped at 20 characters.
    password_->setMaxLength(20);
    label->setBuddy(password_);

    ok_ = new QPushButton(QStringLiteral("&Ok"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true); // Enter in the edit
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(password_);
    layout->addWidget(buttons);

    // Ok is not wired to accept(). The dialog only closes through Ok when OKBtnClick() finds the
    // code accepted.
    connect(ok_, &QPushButton::clicked, this, &FactoryAccessDialog::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void FactoryAccessDialog::showEvent(QShowEvent* event)
{
    // Cleared at each showing, so a result from an earlier run of the same object never carries
    // over.
    PasswordAccepted = false;
    QDialog::showEvent(event);
}

void FactoryAccessDialog::OKBtnClick()
{
    // Without a callback, the code is checked against std::nullopt.
    if (IsFactoryAccessCode(password_->text(), accessValue_ ? accessValue_() : std::nullopt)) {
        PasswordAccepted = true;
        accept();
        return;
    }
    if (beep_)
        beep_();
    // The entered text stays in the field for another try.
    prompter_.warning(WrongCodeText);
}

bool ShowPasswordDlg(const FactoryAccessValue& accessValue, Prompter& prompter, std::function<void()> beep,
                     QWidget* parent)
{
    FactoryAccessDialog dialog(accessValue, prompter, std::move(beep), parent);
    // Cancel, Escape and closing the window all leave PasswordAccepted false.
    dialog.exec();
    return dialog.PasswordAccepted;
}
