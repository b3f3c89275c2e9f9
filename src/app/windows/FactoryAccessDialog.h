#pragma once

#include "app/FactoryAccess.h"

#include <QDialog>
#include <functional>

class Prompter;
class QLineEdit;
class QPushButton;

// Asks for the factory access code. Created for one question and freed after it.
class FactoryAccessDialog : public QDialog
{
    Q_OBJECT

public:
    // beep sounds at a wrong code.
    FactoryAccessDialog(FactoryAccessValue accessValue, Prompter& prompter, std::function<void()> beep,
                        QWidget* parent = nullptr);

    // An accepted code was entered (cleared each time the dialog is shown).
    bool PasswordAccepted = false;

    // "&Ok": an accepted code closes the dialog with PasswordAccepted set; a wrong one beeps,
    // warns and keeps the dialog open for another try.
    void OKBtnClick();

    static inline const QString WrongCodeText =
        QStringLiteral("The password that you entered is not correct!, Please try again.");

protected:
    void showEvent(QShowEvent* event) override;

private:
    FactoryAccessValue accessValue_;
    Prompter& prompter_;
    std::function<void()> beep_;
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Shows the access-code dialog modally; true when an accepted code was entered.
bool ShowPasswordDlg(const FactoryAccessValue& accessValue, Prompter& prompter, std::function<void()> beep,
                     QWidget* parent = nullptr);
