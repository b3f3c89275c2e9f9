#pragma once

#include "platform/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The status window of every long step (database loading, table derivation, dependency
// processing, drive scans): a status text over a progress bar. It has no close button and stays on
// top; the caller shows and hides it and sets its popup parent (the main window, or the dialog the
// step runs from). The program points the drive database's long steps at it with SetDDBProgress().
class DatabaseProgressWindow : public QDialog, public Progress
{
    Q_OBJECT

public:
    explicit DatabaseProgressWindow(QWidget* popupParent = nullptr);

    // The window it is shown over and centred on.
    void setPopupParent(QWidget* parent);

    QLabel* StatusLabel;
    QProgressBar* ProgressBar1;

    // Progress
    void setStatusText(const QString& text) override;
    void setMaximum(int count) override; // maximum := minimum + count
    void setPosition(int position) override;
    void step(int by = 1) override;
    void show() override;
    void hide() override;
    void pump() override;

private:
    void centreOverParent();
};
