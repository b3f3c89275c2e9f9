#pragma once

#include <QDialog>

// "Trend File": play back the last recording, open a trend file from disk, or cancel.
class TrendSourceDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice
    {
        Cancelled = 0,
        LastRecording = 1,
        FromDisk = 2,
    };

    explicit TrendSourceDialog(QWidget* parent = nullptr);
    Choice choice() const { return choice_; }

    // Shows it modally and returns the choice.
    Choice ChooseTrendFile();

private:
    Choice choice_ = Cancelled;
};
