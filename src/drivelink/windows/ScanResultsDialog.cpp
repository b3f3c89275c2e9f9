/*
 * Shows the four values a drive scan found, in a modal window that stays on top, with a check box
 * that decides whether the window appears again. ShowDriveScanResults returns at once when the
 * preferences say not to show it. Otherwise it fills the four labels and runs exec. Close, Escape
 * and the window's close all end in done, which writes the box's state to the settings section and
 * to the preferences before the window closes. The box starts checked each time the window is
 * built.
 */
#include "drivelink/windows/ScanResultsDialog.h"

#include "drivelink/LinkPreferences.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

ScanResultsDialog::ScanResultsDialog(LinkPreferences& preferences, SettingsBackend& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), REGIST(settings), preferences_(preferences)
{
    setObjectName(QStringLiteral("DriveInformation"));
    setWindowTitle(QStringLiteral("Drive Scanning Results"));
    setModal(true);
    // This is the path under which done writes the check box's state. It is set in the
    // constructor, before any write.
    REGIST.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");

    auto* heading = new QLabel(QStringLiteral("Automatic Scanning Results:"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    Lbl_001 = valueLabel("Lbl_001", this);
    Lbl_002 = valueLabel("Lbl_002", this);
    Lbl_003 = valueLabel("Lbl_003", this);
    Lbl_004 = valueLabel("Lbl_004", this);
    auto* grid = new QFormLayout;
    // Captions and value labels are paired by index, giving four rows in the order series,
    // version, model and control method.
    const char* captions[] = {"Drive Series:", "Software Version:", "Model / Rating:", "Control Method:"};
    QLabel* values[] = {Lbl_001, Lbl_002, Lbl_003, Lbl_004};
    for (int row = 0; row < 4; ++row) {
        // The values can be selected with the mouse, so they can be copied.
        values[row]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addRow(QString::fromLatin1(captions[row]), values[row]);
    }
    ShowDialog = new QCheckBox(QStringLiteral("Show Information Dialog"), this);
    ShowDialog->setObjectName(QStringLiteral("ShowDialog"));
    ShowDialog->setChecked(true);
    CloseButton = new QPushButton(QStringLiteral("&Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Close accepts, and accepting goes through done.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ShowDialog);
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(bottom);
}

void ScanResultsDialog::ShowDriveScanResults(const QString& series, const QString& version,
                                             const QString& model, const QString& controlMethod)
{
    // When the preference is off, the labels keep their old text, no window opens and nothing is
    // written.
    if (!preferences_.Show_Scan_Info_Dialog())
        return;
    Lbl_001->setText(series);
    Lbl_002->setText(version);
    Lbl_003->setText(model);
    Lbl_004->setText(controlMethod);
    // exec blocks until the window closes, so the caller resumes only after done has stored the
    // choice.
    exec();
}

void ScanResultsDialog::done(int result)
{
    // The state is stored under "PRG"/"L12" and then also set in the preferences, whatever button
    // or key closed the window.
    REGIST.WriteBool(QStringLiteral("PRG"), QStringLiteral("L12"), ShowDialog->isChecked());
    preferences_.Set_Show_Scan_Info_Dialog(ShowDialog->isChecked());
    QDialog::done(result);
}
