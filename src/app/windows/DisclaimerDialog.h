#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class DocumentOpener;
class LinkLabel;
class SettingsSection;

// "Disclaimer": the beta terms. Accepting lets the program start; "Do Not Accept" ends it. The
// "Show information on startup" box is stored however the dialog closes.
class DisclaimerDialog : public QDialog
{
    Q_OBJECT

public:
    DisclaimerDialog(SettingsSection& settings, DocumentOpener& opener, QWidget* parent = nullptr);

    bool Terms_Accepted = true;

    QCheckBox* ShowDialog;
    LinkLabel* FeedbackLink1;
    QPushButton* CloseB;
    QPushButton* BitBtn1;

    // Whether the dialog is to be shown at start-up ("PRG"/"ShowDisclaimer", on by default).
    static bool ShowAtStartup(const SettingsSection& settings);
    // The feedback link's mail address, subject and body included.
    static QString FeedbackAddressWithQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

public:
    void reject() override;

private:
    SettingsSection& settings_;
};
