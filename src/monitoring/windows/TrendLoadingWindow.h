#pragma once

#include <QDialog>

class QProgressBar;

// Shown, not modal, while a trend file loads: a progress bar and Abort, which the loader polls.
class TrendLoadingWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TrendLoadingWindow(QWidget* parent = nullptr);

    void Show_Trend_Load_Window();
    void Close_Trend_Load_Window();
    void setPercent(int percent);
    // Set by Abort until the next showing.
    bool aborted() const { return aborted_; }
    const bool* abortFlag() const { return &aborted_; }

    void reject() override;

private:
    QProgressBar* bar_ = nullptr;
    bool aborted_ = false;
};
