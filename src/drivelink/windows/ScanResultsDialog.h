#pragma once

#include "datamodel/SettingsSection.h"
#include "drivelink/ScanResultsView.h"

#include <QDialog>

class LinkPreferences;
class QCheckBox;
class QLabel;
class QPushButton;

// "Drive Scanning Results": what an identification found. Whether it shows at all is a preference,
// which its "Show Information Dialog" check box changes when it closes.
class ScanResultsDialog : public QDialog, public ScanResultsView
{
    Q_OBJECT

public:
    ScanResultsDialog(LinkPreferences& preferences, SettingsBackend& settings, QWidget* parent = nullptr);

    void ShowDriveScanResults(const QString& series, const QString& version, const QString& model,
                              const QString& controlMethod) override;

    QLabel* Lbl_001;
    QLabel* Lbl_002;
    QLabel* Lbl_003;
    QLabel* Lbl_004;
    QCheckBox* ShowDialog;
    QPushButton* CloseButton;
    SettingsSection REGIST;

    void done(int result) override;

private:
    LinkPreferences& preferences_;
};
