#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the factory access code. Created for one question and freed after it.
class FactoryAccessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FactoryAccessDialog(QWidget* parent = nullptr);

    // "&Ok": an accepted code closes the dialog with PasswordAccepted set; a wrong one beeps,
    // warns and keeps the dialog open for another try.
    void OKBtnClick();

    static inline const QString WrongCodeText =
        QStringLiteral("The password that you entered is not correct!, Please try again.");

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Shows the access-code dialog modally; PasswordAccepted then tells whether an accepted code was
// entered.
void ShowPasswordDlg(QWidget* parent = nullptr);
