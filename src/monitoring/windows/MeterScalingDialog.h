#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class SettingsSection;
struct MeterScaling;

// Sets the custom full-scale value of one meter slot and switches it on or off. The caller sets
// the table's Scale_Signal to the slot, then runs the dialog; Accept stores the value, Cancel and
// Escape change nothing. Made once at start-up, it reads the stored maxima into the table then.
class MeterScalingDialog : public QDialog
{
    Q_OBJECT

public:
    MeterScalingDialog(MeterScaling& scaling, SettingsSection& settings, QWidget* parent = nullptr);
    ~MeterScalingDialog() override;

    // Fills the caption and fields for the table's Scale_Signal (also done when shown).
    void FormShow();
    // Enter in the field: the number rewritten with two decimals, without the limits.
    void MaxLKeyPressEnter();
    // Leaving the field: the value within 1..2000 with two decimals.
    void MaxLExit();
    void BitBtn1Click(); // Accept
    void BitBtn2Click(); // Cancel

    QLineEdit* field() const { return maxL_; }
    QCheckBox* activate() const { return cb1_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MeterScaling& scaling_;
    SettingsSection& settings_;
    QLineEdit* maxL_;
    QCheckBox* cb1_;
};
