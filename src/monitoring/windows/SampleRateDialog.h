#pragma once

#include <QDialog>
#include <cstdint>

class QLineEdit;

// "Sample Rate": one out of how many passes is recorded. The edit takes digits only; Accept takes
// a whole number 1..9999 (0 counts as 1), anything else keeps the rate it opened with.
class SampleRateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SampleRateDialog(uint16_t rate, QWidget* parent = nullptr);

    // The rate after the dialog closed.
    uint16_t rate() const { return rate_; }
    QLineEdit* edit() const { return edit_; }

    void accept() override;

private:
    QLineEdit* edit_ = nullptr;
    uint16_t rate_;
};
