/*
 * Runs the small non-modal window shown while a trend file loads, with a progress bar and an Abort
 * button. Show_Trend_Load_Window clears the abort flag and the bar before showing it. The loader
 * then feeds setPercent and polls the flag through abortFlag. Close_Trend_Load_Window or Abort
 * hides the window again.
 */
#include "monitoring/windows/TrendLoadingWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TrendLoadingWindow::TrendLoadingWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TLoadTrendWindow"));
    setWindowTitle(QStringLiteral("Trend Recorder"));
    // Only the title hint is kept, so the title bar gets no close or system buttons; Abort, or
    // Escape through QDialog's reject, is the way to stop the wait.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);

    auto* text = new QLabel(QStringLiteral("Please wait loading Trend Recorder file..."), this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("LoadBar"));
    bar_->setRange(0, 100);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* abort = buttons->addButton(QStringLiteral("&Abort"), QDialogButtonBox::RejectRole);
    abort->setObjectName(QStringLiteral("Abort"));
    connect(buttons, &QDialogButtonBox::rejected, this, &TrendLoadingWindow::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
}

void TrendLoadingWindow::Show_Trend_Load_Window()
{
    aborted_ = false;
    bar_->setValue(0);
    show();
}

void TrendLoadingWindow::Close_Trend_Load_Window()
{
    // Pops one level of the application's override-cursor stack before the window is hidden.
    QApplication::restoreOverrideCursor();
    hide();
}

void TrendLoadingWindow::setPercent(int percent)
{
    bar_->setValue(percent);
}

void TrendLoadingWindow::reject()
{
    // Abort and Escape both end here. The dialog is only hidden rather than finished with a
    // result, and the flag stays set until the next Show_Trend_Load_Window clears it.
    aborted_ = true;
    hide();
}
